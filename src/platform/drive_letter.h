// Drive letters and the numbers the host layer counts drives by: A = 1 to Z = 26, letters
// taken in either case.
#pragma once

#include <string>

namespace platform {

// The drive number of `letter`, or 0 when it is no ASCII letter.
inline int driveNumberOf(char letter) {
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A' + 1;
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a' + 1;
    return 0;
}

// The upper-case letter of drive `drive`, 1 to 26.
inline char driveLetterOf(int drive) {
    return static_cast<char>('A' + drive - 1);
}

// True when `path` begins with a drive letter and its colon (`C:`, `d:\IN`).
inline bool startsWithDriveLetter(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' && driveNumberOf(path[0]) != 0;
}

} // namespace platform
