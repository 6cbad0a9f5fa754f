/*
 * Gives the Windows answers to the path, drive and lock file questions that the shared code asks.
 * A drive's place is taken from its drive variable where one is set, and from the host's own
 * current directory for that drive otherwise.
 */
#include "platform/host_rules.h"

#include "platform/directory_lock.h"
#include "platform/drive_letter.h"
#include "platform/host_fs.h"
#include "platform/os.h"
#include "platform/stat_facts.h"
#include "text/ascii.h"

namespace platform {

// "C:\mail" and "C:/mail" begin at a root; "C:mail" does not, being relative to the drive's
// current directory.
bool beginsAtDriveRoot(const std::string& path) {
    return path.size() >= 3 && path[1] == ':' && isHostSeparator(path[2]);
}

bool sameSpelling(const std::string& a, const std::string& b) {
    return text::equalsIgnoringAsciiCase(a, b);
}

bool localeIsUtf8() {
    return false;
}

bool unmappedDriveDir(int drive, std::string& dir) {
    dir = std::string(1, driveLetterOf(drive)) + ":\\";
    return true;
}

WorkingPlace unmappedPlace(const std::string& cwd) {
    WorkingPlace place;
    place.hostPath = cwd;
    // "C:\mail\in" splits into the root "C:\" and "mail\in" below it. A path without a drive, such
    // as "\\server\share", falls through to the root "/" with its first character dropped, so
    // `cwd` must not be empty.
    if (cwd.size() >= 3 && cwd[1] == ':' && driveNumberOf(cwd[0]) != 0) {
        place.drive = driveNumberOf(cwd[0]);
        place.onDrive = true;
        place.driveRoot = cwd.substr(0, 3);
        place.below = cwd.substr(3);
        return place;
    }
    place.driveRoot = "/";
    place.below = cwd.substr(1);
    return place;
}

bool mayHoldWorkingDirectory(int drive) {
    return driveVariableValue(drive).has_value();
}

std::optional<bool> hostKeptDrivePlace(int drive, std::string& root, std::string& below) {
    // Nothing means that the drive's variable decides, false that the host has no usable place,
    // true that `root` and `below` are filled.
    if (driveVariableValue(drive).has_value())
        return std::nullopt;
    std::string current;
    // A bare "D:" stands for that drive's current directory. An answer on another drive, say
    // "C:\data" for "E:", counts as none.
    if (!realPath(std::string(1, driveLetterOf(drive)) + ":", current) || current.size() < 3 ||
        driveNumberOf(current[0]) != drive)
        return false;
    root = current.substr(0, 3);
    below = current.substr(3);
    return true;
}

int openLockTarget(const std::string& hostDirectory, bool create) {
    const std::string lockFile = joinHostPath(hostDirectory, kLockFileName);
    OpenRequest request;
    request.creation =
        create ? OpenRequest::Creation::CreateIfMissing : OpenRequest::Creation::ExistingOnly;
    request.links = Links::NotFollowed;
    int fd = -1;
    if (!os().openFile(lockFile.c_str(), request, fd))
        return -1;
    FileStatus status;
    // The check is made on the open descriptor, so it judges the very file that will be locked;
    // one with a second name is refused. The caller must close the descriptor returned.
    if (!os().statusOf(fd, status) || kindOf(status) != PathKind::RegularFile ||
        status.links != 1) {
        os().close(fd);
        return -1;
    }
    return fd;
}

} // namespace platform
