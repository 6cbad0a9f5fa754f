// The seam's own types for what a host tells: what a stat says of a file, and an open
// directory listing. Each host fills them from its own records, so that nothing above the
// seam depends on one host's structures.
#pragma once

#include <cstdint>

namespace platform {

using FileOffset = std::int64_t;
using UserId = unsigned;
using GroupId = unsigned;
// For fchown: the owner or the group left as it is.
constexpr UserId kKeepOwner = static_cast<UserId>(-1);
constexpr GroupId kKeepGroup = static_cast<GroupId>(-1);

enum class EntryType { RegularFile, Directory, SymbolicLink, CharacterDevice, Other };

// What stat, lstat or fstat tells of a file.
struct FileStatus {
    EntryType type = EntryType::Other;
    unsigned permissions = 0; // the permission bits, 07777
    std::int64_t size = 0;
    std::uint64_t device = 0;        // the file system that holds it
    std::uint64_t inode = 0;         // the file within it
    std::uint64_t links = 1;         // how many names it has
    std::uint64_t specialDevice = 0; // for a device: which one
    UserId owner = 0;
    GroupId group = 0;
    std::int64_t modifiedSeconds = 0; // Unix seconds
    std::int64_t modifiedNanoseconds = 0;
};

// An open directory listing; each host defines its own.
struct DirectoryStream;

} // namespace platform
