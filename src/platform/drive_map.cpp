/*
 * Maps drive numbers to host directories and finds the drive that holds the host's working
 * directory. The environment is asked first, and the host rules answer for drives it does not map.
 * Nothing is kept here between calls, so a changed variable counts from the next one.
 */
#include "platform/drive_map.h"

#include "platform/drive_letter.h"
#include "platform/host_fs.h"
#include "platform/host_rules.h"
#include "platform/process.h"

namespace platform {

namespace {

std::string driveVariable(int drive) {
    return std::string("TALVEN_DRIVE_") + driveLetterOf(drive);
}

} // namespace

std::optional<std::string> driveVariableValue(int drive) {
    std::optional<std::string> value = environmentVariable(driveVariable(drive));
    if (value && value->empty())
        return std::nullopt;
    return value;
}

bool driveHostDir(int drive, std::string& dir) {
    if (drive < 1 || drive > kDriveCount)
        return false;
    if (const std::optional<std::string> value = driveVariableValue(drive)) {
        dir = withoutTrailingHostSeparators(*value);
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
        // The longer root wins and a tie keeps the earlier letter: with D: on `/dos`, E: and F: on
        // `/dos/in` and the host in `/dos/in/new`, E: replaces D: (7 over 4), F: is skipped and
        // `below` ends as `new`.
        if (place.onDrive && root.size() <= place.driveRoot.size())
            continue;
        place.drive = drive;
        place.onDrive = true;
        place.driveRoot = root;
        place.below = cwd.substr(root.size());
        // After a root such as `/dos` a separator is left in front; after `/` it is already cut
        // off.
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
    // A value here is final, even when it is false; only an empty optional falls back to the
    // drive's root.
    if (const std::optional<bool> kept = hostKeptDrivePlace(drive, root, below))
        return *kept;
    return driveHostDir(drive, root);
}

} // namespace platform
