// The seam's own types: what a host call asks (how to open a file, where a seek counts from)
// and what it tells (how it went, what a status says of a file). Each host reads and fills
// them from its own records, so that nothing above the seam depends on one host's structures
// or numbers.
#pragma once

#include <cstdint>

namespace platform {

using FileOffset = std::int64_t;
using UserId = unsigned;
using GroupId = unsigned;
using ProcessId = int;
// For setOwner: the owner or the group left as it is.
constexpr UserId kKeepOwner = static_cast<UserId>(-1);
constexpr GroupId kKeepGroup = static_cast<GroupId>(-1);

// Why a host call failed: the faults this layer tells apart, on every host.
enum class HostFault {
    None,
    NotFound,     // nothing stands at the path
    NotDirectory, // something on the way to it is no directory
    NameTooLong,
    Exists,       // something stands at the name already
    LinkRefused,  // a symbolic link stands where none may be followed
    IsDirectory,  // a directory, where a file was asked for
    Unopenable,   // a FIFO without a reader, a socket
    NoPermission, // the host refuses this process the access
    NoSpace,      // the file system, a quota or a file-size limit is full
    IoError,      // the storage failed
    Unsupported,  // the host or the file system cannot do this
    CrossDevice,  // the two paths lie on different file systems
    Busy,         // another holds the lock
    NoMemory,
    Other,
};

// How a host call went: success, or a fault with the host's own code (an errno value, a
// Win32 error) kept for the record.
struct HostStatus {
    HostFault fault = HostFault::None;
    int code = 0;

    static HostStatus success() { return HostStatus(); }
    static HostStatus failure(HostFault fault, int code = 0) { return HostStatus{fault, code}; }
    bool ok() const { return fault == HostFault::None; }
    explicit operator bool() const { return ok(); }
    bool is(HostFault which) const { return fault == which; }
};

// Whether a symbolic link at a path is followed to what it points to.
enum class Links { Followed, NotFollowed };

// What an open asks for.
struct OpenRequest {
    enum class Use { Read, Write, ReadWrite };
    enum class Creation {
        ExistingOnly,    // NotFound when nothing stands there
        CreateIfMissing, // an empty file when nothing does
        CreateNew,       // Exists when something does, a link too
    };
    Use use = Use::Read;
    Creation creation = Creation::ExistingOnly;
    bool append = false; // every write lands at the end, in one step
    Links links = Links::Followed;
    bool directory = false; // only a directory is opened (to lock or flush it); read only
    unsigned mode = 0666;   // of a file the open makes, less the umask
};

// Where a seek counts from.
enum class SeekFrom { Start, Current, End };

// What checkAccess asks for, any together.
constexpr unsigned kMayRead = 1;
constexpr unsigned kMayWrite = 2;
constexpr unsigned kMayEnter = 4; // a directory's names may be looked up

enum class EntryType { RegularFile, Directory, SymbolicLink, CharacterDevice, Other };

// What a status tells of a file.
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

} // namespace platform
