// What stands at a DOS path and what this process may do with it, found out with stat(2) and
// access(2) alone: nothing is opened, created or changed.
#pragma once

#include "platform/stat_facts.h"

#include <optional>
#include <string>

namespace platform {

struct PathAccess {
    using Kind = PathKind;

    bool mapped = false;  // false when the path names a drive that is not mapped
    std::string hostPath; // the host path it resolves to
    Kind kind = Kind::Missing;
    bool readable = false;
    bool writable = false;
    bool searchable = false;       // a directory whose entries can be reached
    std::optional<unsigned> owner; // the user id that owns what stands there
    // For a missing path: its host directory exists, and takes new entries.
    bool parentExists = false;
    bool parentTakesNewFiles = false;
};

PathAccess pathAccess(const std::string& dosPath);

// "directory", "regular file", "null device", "other file" or "not found".
const char* kindName(PathAccess::Kind kind);

} // namespace platform
