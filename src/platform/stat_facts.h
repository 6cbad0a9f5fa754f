// What stands at a host path, as one stat tells it: its kind, size, owner and mode. The one
// place that tells a directory, a regular file and the null device apart.
#pragma once

#include "platform/host_types.h"

#include <cstdint>
#include <string>

namespace platform {

enum class PathKind { Missing, Directory, RegularFile, NullDevice, Other };

// The kind of what `info` describes (never Missing).
PathKind kindOf(const FileStatus& info);

struct StatFacts {
    PathKind kind = PathKind::Missing;
    std::int64_t size = 0; // bytes, for a file
    UserId owner = 0;
    unsigned mode = 0;         // the permission bits
    std::int64_t modified = 0; // the modification time, Unix seconds
    std::int64_t modifiedNanoseconds = 0;
};

// What stands at `hostPath`, links followed; Missing when nothing can be found there.
StatFacts statFacts(const std::string& hostPath);
// The same of the entry itself: a symbolic link is Other.
StatFacts statFactsNoFollow(const std::string& hostPath);

} // namespace platform
