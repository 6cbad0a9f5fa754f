#include "driver/settings/scan_dir.h"

#include "driver/settings/config_lookup.h"
#include "driver/settings/dos_paths.h"
#include "platform/drive.h"
#include "platform/drive_letter.h"

namespace driver {

namespace {

constexpr const char* kNoCurrentDirectory = "Unable to obtain the current directory";

// `D:.` and `D:.\IN`: relative to that drive's current directory.
bool isDriveRelative(const std::string& value) {
    return value.size() >= 3 && value[1] == ':' && value[2] == '.';
}

// `D:\IN`, `D:IN`, `D:`, `\IN` and host paths need no current directory.
bool isTakenAsIs(const std::string& value) {
    return (value.size() >= 2 && value[1] == ':') || value[0] == '\\' || value[0] == '/';
}

// `relative` (empty, `.`, `.\IN`, `IN`, `..\IN`) below `directory`. Exactly one separator stands
// between them, also at a root (`C:\` and `.\IN` give `C:\IN`).
std::string joinRelative(const std::string& directory, const std::string& relative) {
    std::string rest = relative;
    if (rest == ".")
        rest.clear();
    else if (rest.size() >= 2 && rest[0] == '.' && isPathSeparator(rest[1]))
        rest.erase(0, 2);
    if (rest.empty())
        return directory;
    return withTrailingSeparator(directory) + rest;
}

// Drive D's current directory for `D:.`. The current drive is made D for the lookup only and
// is always given back, also when the directory cannot be obtained.
Status driveCurrentDirectory(const std::string& value, std::string& directory) {
    const int drive = platform::driveNumberOf(value[0]);
    bool known = drive != 0;
    bool obtained = false;
    if (known) {
        const int previousDrive = platform::currentDrive();
        known = drive <= platform::selectDrive(drive);
        obtained = known && platform::currentDirectory(directory);
        platform::selectDrive(previousDrive);
    }
    if (!known)
        return configurationError(settingKey(Setting::ScanDir) + " drive not available: " + value);
    if (!obtained)
        return Status::fatal(kNoCurrentDirectory);
    return Status::ok();
}

// The directory that the value names, before a separator is added to its end.
Status namedDirectory(const std::string& value, std::string& directory) {
    if (isDriveRelative(value)) {
        std::string driveDirectory;
        if (Status status = driveCurrentDirectory(value, driveDirectory); status.isFatal())
            return status;
        directory = joinRelative(driveDirectory, value.substr(2));
        return Status::ok();
    }
    if (!value.empty() && isTakenAsIs(value)) {
        directory = value;
        return Status::ok();
    }
    std::string current;
    if (!platform::currentDirectory(current))
        return Status::fatal(kNoCurrentDirectory);
    directory = joinRelative(current, value);
    return Status::ok();
}

} // namespace

Status resolveScanDirectory(const std::string& value, std::string& scanDirectory) {
    std::string directory;
    if (Status status = namedDirectory(value, directory); status.isFatal())
        return status;
    scanDirectory = withTrailingSeparator(directory);
    if (!fitsPathBuffer(scanDirectory))
        return valueTooLong(Setting::ScanDir);
    return Status::ok();
}

} // namespace driver
