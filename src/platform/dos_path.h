// DOS paths on a POSIX host: drive letters mapped by TALVEN_DRIVE_X, `\` or `/` as
// separators, and each component looked up without regard to ASCII case.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Turns a DOS path (`C:\NETMAIL\18.MSG`, `D:IN`, `\OUT`, `..\X`) or a `/`-rooted host path
// into the host path it names. Each existing component is found without regard to case: the
// entry with exactly that name, else the first in byte order that equals it when ASCII letters
// are folded; a component that does not exist keeps its spelling, so a new file gets the name
// as written. On a drive, `..` climbs no higher than the drive's root; in a host path it is
// left to the host. A path relative to the host's working directory gives a relative host path
// (`.` for the empty path). Returns false when the path names a drive that is not mapped.
bool resolvePath(const std::string& dosPath, std::string& hostPath);

// True when a file or a directory exists at the DOS path.
bool pathExists(const std::string& dosPath);

// What stands at a DOS path, for callers that must say why it could not be read.
struct PathFacts {
    bool exists = false;
    bool directory = false;
    std::int64_t size = 0; // bytes, for a file
};

// Fills `facts` for the DOS path; false when its drive is not mapped.
bool pathFacts(const std::string& dosPath, PathFacts& facts);

// Replaces the extension of the last path component (cut at its last '.', or appended when it
// has none) by `extension`, which includes its dot: `/home/j.doe/bin/talven` and ".CNF" give
// `/home/j.doe/bin/talven.CNF`.
std::string replaceExtension(const std::string& path, const std::string& extension);

} // namespace platform
