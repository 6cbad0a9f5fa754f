// A file that another program may have put in a shared directory (the outbound: a tosser's
// packet, a mailer's flow file or busy flag), opened without following a link and checked to
// be a regular file before a byte of it is read or changed. Whoever can write into the
// directory can plant a link, a FIFO or a directory under such a name; none of them is ever
// read, written or replaced through. A file is changed in place, so that it keeps its owner,
// group and mode.
#pragma once

#include "platform/file_lock.h"
#include "platform/host_types.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// What one read of a whole file asks for (a CRC-32, a copy): large enough that the system
// calls cost little beside the work on the bytes, small enough to bound the memory it takes.
constexpr std::size_t kReadBlockBytes = 1024 * 1024;

// What stands at a path, as an open file tells it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t modifiedSeconds = 0;
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

class ExistingFile {
  public:
    enum class Access { ReadOnly, ReadWrite };
    enum class State {
        Regular,    // open
        Missing,    // nothing stands at the path
        NotRegular, // a link, a FIFO, a directory or a device: left alone
        Failed,     // a regular file, or so it seems, that cannot be opened (no permission)
    };

    // Whether a symbolic link at the path is opened as what it points to; by default it is
    // refused (NotRegular). Only for a link the caller has judged.
    enum class Links { Refused, Followed };

    ExistingFile(const std::string& hostPath, Access access, Links links = Links::Refused);
    ~ExistingFile();
    ExistingFile(const ExistingFile&) = delete;
    ExistingFile& operator=(const ExistingFile&) = delete;

    State state() const { return state_; }
    bool isOpen() const { return state_ == State::Regular; }
    // As the file is now: after a change it is asked again.
    bool identity(FileIdentity& identity) const;
    std::int64_t size() const;
    // What fstat tells of the open file.
    bool status(FileStatus& info) const;

    // Hands the file's bytes from the start, a block at a time, to `each`, which may stop the
    // reading by returning false; false when a read fails or `each` stopped it.
    bool readBlocks(const std::function<bool(const char*, std::size_t)>& each) const;

    // At most `limit` bytes from the start.
    bool read(std::string& bytes, std::int64_t limit = INT64_MAX) const;
    // The byte at `offset`; false when there is none or it cannot be read.
    bool readByte(std::int64_t offset, char& byte) const;
    // Writes all of `bytes` at `offset`.
    bool writeAt(std::int64_t offset, const std::string& bytes);
    bool truncate(std::int64_t size);
    bool sync();
    // An exclusive lock on the file until it is closed (file_lock.h).
    LockAttempt lock(std::chrono::milliseconds longestWait);

  private:
    int fd_ = -1;
    State state_ = State::Failed;
};

} // namespace platform
