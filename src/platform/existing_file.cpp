#include "platform/existing_file.h"

#include "platform/host_constants.h"
#include "platform/host_fs.h"
#include "platform/os.h"
#include "platform/stat_facts.h"

#include <cerrno>
#include <vector>

namespace platform {

namespace {

// Nothing at the path, or a link (O_NOFOLLOW), a directory, a socket.
ExistingFile::State stateOfFailedOpen(int error) {
    if (error == ENOENT)
        return ExistingFile::State::Missing;
    if (error == ELOOP || error == EISDIR || error == ENXIO)
        return ExistingFile::State::NotRegular;
    return ExistingFile::State::Failed;
}

} // namespace

// O_NONBLOCK, so that a FIFO planted under the name does not hold the open; O_NOCTTY, so that
// a terminal does not become the run's.
ExistingFile::ExistingFile(const std::string& hostPath, Access access, Links links) {
    const int mode = access == Access::ReadWrite ? O_RDWR : O_RDONLY;
    const int follow = links == Links::Refused ? O_NOFOLLOW : 0;
    fd_ = os().open(hostPath.c_str(), mode | follow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd_ < 0) {
        state_ = stateOfFailedOpen(errno);
        return;
    }
    FileStatus info;
    if (os().fstat(fd_, &info) != 0) {
        state_ = State::Failed;
    } else if (kindOf(info) != PathKind::RegularFile) {
        state_ = State::NotRegular;
    } else {
        state_ = State::Regular;
        return;
    }
    os().close(fd_);
    fd_ = -1;
}

ExistingFile::~ExistingFile() {
    if (fd_ >= 0)
        os().close(fd_);
}

bool ExistingFile::identity(FileIdentity& identity) const {
    FileStatus info;
    if (fd_ < 0 || os().fstat(fd_, &info) != 0)
        return false;
    identity.device = info.device;
    identity.inode = info.inode;
    identity.size = info.size;
    identity.modifiedSeconds = info.modifiedSeconds;
    identity.modifiedNanoseconds = identity.modifiedSeconds * 1000000000 + info.modifiedNanoseconds;
    return true;
}

std::int64_t ExistingFile::size() const {
    FileIdentity now;
    return identity(now) ? now.size : -1;
}

bool ExistingFile::status(FileStatus& info) const {
    return fd_ >= 0 && os().fstat(fd_, &info) == 0;
}

bool ExistingFile::readBlocks(const std::function<bool(const char*, std::size_t)>& each) const {
    if (fd_ < 0 || os().lseek(fd_, 0, SEEK_SET) != 0)
        return false;
    std::vector<char> block(kReadBlockBytes);
    for (;;) {
        const ssize_t got = os().read(fd_, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!each(block.data(), static_cast<std::size_t>(got)))
            return false;
    }
}

bool ExistingFile::read(std::string& bytes, std::int64_t limit) const {
    bytes.clear();
    if (fd_ < 0 || os().lseek(fd_, 0, SEEK_SET) != 0)
        return false;
    char buffer[64 * 1024];
    while (static_cast<std::int64_t>(bytes.size()) < limit) {
        const std::int64_t room = limit - static_cast<std::int64_t>(bytes.size());
        const std::size_t want = room < static_cast<std::int64_t>(sizeof buffer)
                                     ? static_cast<std::size_t>(room)
                                     : sizeof buffer;
        const ssize_t got = os().read(fd_, buffer, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

bool ExistingFile::readByte(std::int64_t offset, char& byte) const {
    if (fd_ < 0 || os().lseek(fd_, static_cast<FileOffset>(offset), SEEK_SET) != offset)
        return false;
    return os().read(fd_, &byte, 1) == 1;
}

bool ExistingFile::writeAt(std::int64_t offset, const std::string& bytes) {
    return fd_ >= 0 && os().lseek(fd_, static_cast<FileOffset>(offset), SEEK_SET) == offset &&
           writeAll(fd_, bytes);
}

bool ExistingFile::truncate(std::int64_t size) {
    return fd_ >= 0 && os().ftruncate(fd_, static_cast<FileOffset>(size)) == 0;
}

bool ExistingFile::sync() {
    return fd_ >= 0 && os().fsync(fd_) == 0;
}

LockAttempt ExistingFile::lock(std::chrono::milliseconds longestWait) {
    return fd_ >= 0 ? lockWithin(fd_, longestWait) : LockAttempt::Failed;
}

} // namespace platform
