/*
 * Tells which drive is current and which directory is current on it, from the process-wide
 * selectedDrive and the host's working directory. Selecting a drive leaves the host's directory as
 * it is, so the two can disagree, and currentDirectory has to handle both cases.
 */
#include "platform/drive.h"

#include "platform/drive_letter.h"
#include "platform/drive_map.h"

namespace platform {

namespace {

// The drive chosen by selectDrive; 0 while the current drive follows the working directory.
int selectedDrive = 0;

// Drive 3 with `home/work` gives `C:\home\work`; an empty `below` gives `C:\`.
std::string dosDirectory(int drive, const std::string& below) {
    std::string text = std::string(1, driveLetterOf(drive)) + ":\\";
    for (const char c : below)
        text += c == '/' ? '\\' : c;
    return text;
}

} // namespace

int currentDrive() {
    if (selectedDrive != 0)
        return selectedDrive;
    WorkingPlace place;
    return locateWorkingDirectory(place) ? place.drive : kDriveC;
}

int selectDrive(int drive) {
    if (drive >= 1 && drive <= kDriveCount)
        selectedDrive = drive;
    return kDriveCount;
}

bool currentDirectory(std::string& directory) {
    const int drive = currentDrive();
    WorkingPlace place;
    if (!locateWorkingDirectory(place))
        return false;
    // A bare host path can come only from this branch; any other selected drive reports its place
    // through otherDrivePlace.
    if (place.drive == drive) {
        directory = place.onDrive ? dosDirectory(drive, place.below) : place.hostPath;
        return true;
    }
    std::string root;
    std::string below;
    if (!otherDrivePlace(drive, root, below))
        return false;
    directory = dosDirectory(drive, below);
    return true;
}

} // namespace platform
