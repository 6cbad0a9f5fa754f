#include "platform/drive_map.h"

#include "platform/drive_letter.h"
#include "platform/host_fs.h"
#include "platform/os.h"

namespace platform {

namespace {

std::string driveVariable(int drive) {
    return std::string("TALVEN_DRIVE_") + driveLetterOf(drive);
}

// The drive's own root on a host that has drives; on POSIX, C: is the root of the tree and
// no other drive is there unless mapped.
bool unmappedDriveDir(int drive, std::string& dir) {
#ifdef _WIN32
    dir = std::string(1, driveLetterOf(drive)) + ":\\";
    return true;
#else
    if (drive != kDriveC)
        return false;
    dir = "/";
    return true;
#endif
}

// Where the working directory lies before any mapped drive is looked at: on Windows on its
// own drive, on POSIX under the root, on no drive.
WorkingPlace unmappedPlace(const std::string& cwd) {
    WorkingPlace place;
    place.hostPath = cwd;
#ifdef _WIN32
    if (cwd.size() >= 3 && cwd[1] == ':' && driveNumberOf(cwd[0]) != 0) {
        place.drive = driveNumberOf(cwd[0]);
        place.onDrive = true;
        place.driveRoot = cwd.substr(0, 3);
        place.below = cwd.substr(3);
        return place;
    }
#endif
    place.driveRoot = "/";
    place.below = cwd.substr(1);
    return place;
}

// TALVEN_DRIVE_<letter>, when it is set and not empty. Read at every call: the environment is
// the mapping, and it may change while we run.
const char* driveVariableValue(int drive) {
    const char* const value = os().getenv(driveVariable(drive).c_str());
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The drives that may hold the working directory beside the one it lies on: on Windows only
// the mapped ones, so that no drive of the host (a floppy, a share) is asked after in vain.
bool mayHoldWorkingDirectory(int drive) {
#ifdef _WIN32
    return driveVariableValue(drive) != nullptr;
#else
    (void)drive;
    return true;
#endif
}

} // namespace

bool driveHostDir(int drive, std::string& dir) {
    if (drive < 1 || drive > kDriveCount)
        return false;
    if (const char* const value = driveVariableValue(drive)) {
        dir = withoutTrailingHostSeparators(value);
        return true;
    }
    return unmappedDriveDir(drive, dir);
}

bool locateWorkingDirectory(WorkingPlace& place) {
    std::string cwd;
    if (!workingDirectory(cwd))
        return false;
    place = unmappedPlace(cwd);
    for (int drive = 1; drive <= kDriveCount; ++drive) {
        std::string mapped;
        std::string root;
        if (!mayHoldWorkingDirectory(drive) || !driveHostDir(drive, mapped) ||
            !realPath(mapped, root) || !isPathPrefix(root, cwd))
            continue;
        if (place.onDrive && root.size() <= place.driveRoot.size())
            continue;
        place.drive = drive;
        place.onDrive = true;
        place.driveRoot = root;
        place.below = cwd.substr(root.size());
        if (!place.below.empty() && isHostSeparator(place.below[0]))
            place.below.erase(0, 1);
    }
    return true;
}

bool driveCurrentPlace(int drive, std::string& root, std::string& below) {
    WorkingPlace place;
    if (locateWorkingDirectory(place) && place.drive == drive) {
        root = place.driveRoot;
        below = place.below;
        return true;
    }
    return otherDrivePlace(drive, root, below);
}

bool otherDrivePlace(int drive, std::string& root, std::string& below) {
    below.clear();
#ifdef _WIN32
    // An unmapped drive's current directory is the one Windows keeps for it; a drive that is
    // not there has none.
    if (driveVariableValue(drive) == nullptr) {
        std::string current;
        if (!realPath(std::string(1, driveLetterOf(drive)) + ":", current) || current.size() < 3 ||
            driveNumberOf(current[0]) != drive)
            return false;
        root = current.substr(0, 3);
        below = current.substr(3);
        return true;
    }
#endif
    return driveHostDir(drive, root);
}

} // namespace platform
