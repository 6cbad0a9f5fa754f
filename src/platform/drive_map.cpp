#include "platform/drive_map.h"

#include "platform/drive_letter.h"
#include "platform/host_fs.h"
#include "platform/os.h"

namespace platform {

namespace {

std::string driveVariable(int drive) {
    return std::string("TALVEN_DRIVE_") + driveLetterOf(drive);
}

std::string withoutTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

} // namespace

bool driveHostDir(int drive, std::string& dir) {
    if (drive < 1 || drive > kDriveCount)
        return false;
    // Read at every call: the environment is the mapping, and it may change while we run.
    const char* value = os().getenv(driveVariable(drive).c_str());
    if (value != nullptr && *value != '\0') {
        dir = withoutTrailingSlashes(value);
        return true;
    }
    if (drive == kDriveC) {
        dir = "/";
        return true;
    }
    return false;
}

bool locateWorkingDirectory(WorkingPlace& place) {
    std::string cwd;
    if (!workingDirectory(cwd))
        return false;
    place = WorkingPlace();
    place.hostPath = cwd;
    place.driveRoot = "/";
    place.below = cwd.substr(1);
    for (int drive = 1; drive <= kDriveCount; ++drive) {
        std::string mapped;
        std::string root;
        if (!driveHostDir(drive, mapped) || !realPath(mapped, root) || !isPathPrefix(root, cwd))
            continue;
        if (place.onDrive && root.size() <= place.driveRoot.size())
            continue;
        place.drive = drive;
        place.onDrive = true;
        place.driveRoot = root;
        place.below = root == "/" ? cwd.substr(1) : cwd.substr(root.size());
        if (!place.below.empty() && place.below[0] == '/')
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
    below.clear();
    return driveHostDir(drive, root);
}

} // namespace platform
