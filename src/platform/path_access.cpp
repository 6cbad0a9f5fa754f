/*
 * Resolves a DOS path, then gathers what stands there from one status call and separate access
 * checks. When the status call fails, for whatever reason, the kind stays Missing and the parent
 * directory is examined instead, so a result describes either the entry or its parent.
 */
#include "platform/path_access.h"

#include "platform/dos_path.h"
#include "platform/host_fs.h"
#include "platform/os.h"
#include "platform/stat_facts.h"

namespace platform {

namespace {

// The host directory that holds `hostPath` (a trailing separator belongs to the path itself).
std::string parentOf(const std::string& hostPath) {
    const std::string parent = hostDirectoryOf(withoutTrailingHostSeparators(hostPath));
    // An empty path would fail the status call, so a bare relative name is given the current
    // directory.
    return parent.empty() ? "." : parent;
}

} // namespace

PathAccess pathAccess(const std::string& dosPath) {
    PathAccess facts;
    facts.mapped = resolvePath(dosPath, facts.hostPath);
    if (!facts.mapped)
        return facts;
    FileStatus info;
    // Links are followed: one whose target is gone counts as missing.
    if (!os().status(facts.hostPath.c_str(), Links::Followed, info)) {
        const std::string parent = parentOf(facts.hostPath);
        facts.parentExists = isHostDirectory(parent);
        // Adding an entry to a directory takes both write and search permission.
        facts.parentTakesNewFiles =
            facts.parentExists && os().checkAccess(parent.c_str(), kMayWrite | kMayEnter).ok();
        return facts;
    }
    facts.kind = kindOf(info);
    facts.owner = info.owner;
    facts.readable = os().checkAccess(facts.hostPath.c_str(), kMayRead).ok();
    facts.writable = os().checkAccess(facts.hostPath.c_str(), kMayWrite).ok();
    // An execute bit on a regular file must not count as searchable.
    facts.searchable = facts.kind == PathAccess::Kind::Directory &&
                       os().checkAccess(facts.hostPath.c_str(), kMayEnter).ok();
    return facts;
}

const char* kindName(PathAccess::Kind kind) {
    switch (kind) {
    case PathAccess::Kind::Directory:
        return "directory";
    case PathAccess::Kind::RegularFile:
        return "regular file";
    case PathAccess::Kind::NullDevice:
        return "null device";
    case PathAccess::Kind::Other:
        return "other file";
    case PathAccess::Kind::Missing:
        break;
    }
    return "not found";
}

} // namespace platform
