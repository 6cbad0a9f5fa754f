// The DOS current drive and current directory, derived from the host's working directory
// and the drive mapping.
#pragma once

#include <string>

namespace platform {

// Each drive has one current directory: the drive that holds the host's working directory has
// that directory, every other drive its root. The working directory lies on the mapped drive
// whose host directory is its longest prefix, or on C: when it lies outside every mapped drive;
// then C:'s current directory is that host path itself.

// The current drive, A = 1: the drive last selected, or else the drive that holds the host's
// working directory.
int currentDrive();

// Makes `drive` (A = 1) the current drive for the rest of the process. Returns the number of
// drive letters, 26, as DOS does; an unmapped drive can be selected, but nothing is on it.
// A number outside 1 to 26 changes nothing.
int selectDrive(int drive);

// The current directory of the current drive, as `C:\WORK` (`C:\` at a root), or the host
// path itself when the host's directory lies outside every mapped drive. False when the
// current drive is not mapped or the host's directory cannot be obtained.
bool currentDirectory(std::string& directory);

} // namespace platform
