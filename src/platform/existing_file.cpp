/*
 * Opens a path once, lets the descriptor decide whether it is a regular file, and does all later
 * work through that descriptor. The constructor settles both fd_ and state_; afterwards fd_ is
 * non-negative exactly when the state is Regular, and each operation tests it first and reports
 * failure otherwise. Reads and writes share the descriptor's single position, so each begins with
 * its own seek and none relies on where the last one stopped.
 */
#include "platform/existing_file.h"

#include "platform/host_fs.h"
#include "platform/os.h"
#include "platform/stat_facts.h"

#include <vector>

namespace platform {

namespace {

// Nothing at the path, or a link (where none is followed), a directory, a socket.
ExistingFile::State stateOfFailedOpen(const HostStatus& status) {
    switch (status.fault) {
    case HostFault::NotFound:
        return ExistingFile::State::Missing;
    case HostFault::LinkRefused:
    case HostFault::IsDirectory:
    case HostFault::Unopenable:
        return ExistingFile::State::NotRegular;
    default:
        return ExistingFile::State::Failed;
    }
}

// One read of up to `count` bytes; `got` is 0 at the end.
bool readWhole(int fd, char* buffer, std::size_t count, std::size_t& got) {
    return os().read(fd, buffer, count, got).ok();
}

// Comparing the position reached with the 64-bit offset makes an offset that FileOffset cannot
// hold fail, rather than leave the descriptor elsewhere.
bool seekTo(int fd, std::int64_t offset) {
    FileOffset at = 0;
    return os().seek(fd, static_cast<FileOffset>(offset), SeekFrom::Start, at).ok() && at == offset;
}

} // namespace

// The open never waits, so that a FIFO planted under the name does not hold it, and never
// makes a terminal the run's.
ExistingFile::ExistingFile(const std::string& hostPath, Access access, Links links) {
    OpenRequest request;
    request.use =
        access == Access::ReadWrite ? OpenRequest::Use::ReadWrite : OpenRequest::Use::Read;
    request.links =
        links == Links::Refused ? platform::Links::NotFollowed : platform::Links::Followed;
    const HostStatus opened = os().openFile(hostPath.c_str(), request, fd_);
    if (!opened) {
        fd_ = -1;
        state_ = stateOfFailedOpen(opened);
        return;
    }
    // The kind is asked of the open descriptor, not of the path, so a name replaced after the open
    // cannot change what was checked.
    FileStatus info;
    if (!os().statusOf(fd_, info)) {
        state_ = State::Failed;
    } else if (kindOf(info) != PathKind::RegularFile) {
        state_ = State::NotRegular;
    } else {
        state_ = State::Regular;
        return;
    }
    // Only the two refusing branches get here. Resetting fd_ keeps the destructor from closing the
    // number a second time.
    os().close(fd_);
    fd_ = -1;
}

ExistingFile::~ExistingFile() {
    if (fd_ >= 0)
        os().close(fd_);
}

bool ExistingFile::identity(FileIdentity& identity) const {
    FileStatus info;
    if (fd_ < 0 || !os().statusOf(fd_, info))
        return false;
    identity.device = info.device;
    identity.inode = info.inode;
    identity.size = info.size;
    identity.modifiedSeconds = info.modifiedSeconds;
    // Holds the whole time, not just the fraction: 5 s and 7 ns give 5000000007. Equality
    // therefore needs no separate look at modifiedSeconds.
    identity.modifiedNanoseconds = identity.modifiedSeconds * 1000000000 + info.modifiedNanoseconds;
    return true;
}

std::int64_t ExistingFile::size() const {
    FileIdentity now;
    // An empty file gives 0, so -1 is left to mean that the size could not be told.
    return identity(now) ? now.size : -1;
}

bool ExistingFile::status(FileStatus& info) const {
    return fd_ >= 0 && os().statusOf(fd_, info).ok();
}

bool ExistingFile::readBlocks(const std::function<bool(const char*, std::size_t)>& each) const {
    if (fd_ < 0 || !seekTo(fd_, 0))
        return false;
    std::vector<char> block(kReadBlockBytes);
    for (;;) {
        std::size_t got = 0;
        if (!readWhole(fd_, block.data(), block.size(), got))
            return false;
        if (got == 0)
            return true;
        // The next read goes on from the descriptor's position, so `each` must not call a method
        // of this object that seeks, such as readByte.
        if (!each(block.data(), got))
            return false;
    }
}

bool ExistingFile::read(std::string& bytes, std::int64_t limit) const {
    bytes.clear();
    if (fd_ < 0 || !seekTo(fd_, 0))
        return false;
    char buffer[64 * 1024];
    // A short read just goes round again. With a limit of 100000, a full first read of 65536
    // leaves 34464 to ask for; a limit of 0 succeeds with no bytes. After a failed read, `bytes`
    // keeps what came before it.
    while (static_cast<std::int64_t>(bytes.size()) < limit) {
        const std::int64_t room = limit - static_cast<std::int64_t>(bytes.size());
        const std::size_t want = room < static_cast<std::int64_t>(sizeof buffer)
                                     ? static_cast<std::size_t>(room)
                                     : sizeof buffer;
        std::size_t got = 0;
        if (!readWhole(fd_, buffer, want, got))
            return false;
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return true;
}

bool ExistingFile::readByte(std::int64_t offset, char& byte) const {
    std::size_t got = 0;
    return fd_ >= 0 && seekTo(fd_, offset) && readWhole(fd_, &byte, 1, got) && got == 1;
}

bool ExistingFile::writeAt(std::int64_t offset, const std::string& bytes) {
    return fd_ >= 0 && seekTo(fd_, offset) && writeAll(fd_, bytes).ok();
}

bool ExistingFile::truncate(std::int64_t size) {
    return fd_ >= 0 && os().truncate(fd_, static_cast<FileOffset>(size)).ok();
}

bool ExistingFile::sync() {
    return fd_ >= 0 && os().flush(fd_).ok();
}

LockAttempt ExistingFile::lock(std::chrono::milliseconds longestWait) {
    return fd_ >= 0 ? lockWithin(fd_, longestWait) : LockAttempt::Failed;
}

} // namespace platform
