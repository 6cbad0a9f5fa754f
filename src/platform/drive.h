// The DOS current drive and current directory, derived from the host's working directory
// and the drive mapping.
#pragma once

#include <string>

namespace host {

// The current drive, A = 1.
int currentDrive();

// Makes `drive` (A = 1) the current drive for the rest of the process. Returns the number of
// drive letters, 26, as DOS does; an unmapped drive can be selected, but nothing is on it.
int selectDrive(int drive);

// The current directory of the current drive, as `C:\WORK` (`C:\` at a root), or the host
// path itself when the host's directory lies outside every mapped drive. False when the
// current drive is not mapped or the host's directory cannot be obtained.
bool currentDirectory(std::string& directory);

} // namespace host
