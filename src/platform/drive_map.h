// The drive letters on the host: which host directory each drive stands for, and where the
// host's working directory lies among them.
#pragma once

#include <optional>
#include <string>

namespace platform {

constexpr int kDriveC = 3;
constexpr int kDriveCount = 26;

// The host directory of `drive` (A = 1) from TALVEN_DRIVE_<letter>, without a trailing '/';
// unset or empty, a drive is its own root on Windows (`D:\`), and on POSIX C: is `/` and
// no other drive is mapped.
bool driveHostDir(int drive, std::string& dir);

// Where the host's working directory lies.
struct WorkingPlace {
    int drive = kDriveC;   // the mapped drive that holds it, C: when none does
    bool onDrive = false;  // false when it lies outside every mapped drive
    std::string driveRoot; // canonical host directory of that drive; `/` when outside
    std::string below;    // the rest of the working directory below driveRoot, no leading separator
    std::string hostPath; // the working directory itself
};

// TALVEN_DRIVE_<letter>, when it is set and not empty. Read at every call: the environment is
// the mapping, and it may change while we run.
std::optional<std::string> driveVariableValue(int drive);

// Finds the mapped drive whose canonical host directory is the longest prefix of the working
// directory (the lowest letter among equals). False when the working directory is unknown.
bool locateWorkingDirectory(WorkingPlace& place);

// The starting point of `X:NAME`: the working directory for the drive that holds it, the
// drive's root for any other drive. `root` is a host directory and `below` the components
// under it, separated as the host separates them; `..` may climb `below` but not `root`.
bool driveCurrentPlace(int drive, std::string& root, std::string& below);

// The same for a drive that does not hold the working directory: its root on POSIX, on
// Windows the current directory the host keeps for it (unless mapped).
bool otherDrivePlace(int drive, std::string& root, std::string& below);

} // namespace platform
