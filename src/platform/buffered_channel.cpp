#include "platform/buffered_channel.h"

#include "platform/os.h"

#include <algorithm>
#include <cstring>

namespace platform {

bool BufferedChannel::kept(const HostStatus& status) const {
    if (!status)
        error_ = status;
    return status.ok();
}

void BufferedChannel::attach(int fd, Use use) {
    fd_ = fd;
    error_ = HostStatus();
    use_ = use;
    readFailed_ = false;
    atEnd_ = false;
    held_ = 0;
    next_ = 0;
}

bool BufferedChannel::fill() {
    held_ = 0;
    next_ = 0;
    std::size_t got = 0;
    if (!kept(os().read(fd_, buffer_.data(), buffer_.size(), got)))
        readFailed_ = true;
    else if (got == 0)
        atEnd_ = true;
    else
        held_ = got;
    return held_ > 0;
}

int BufferedChannel::getByte() {
    if (next_ >= held_ && (atEnd_ || readFailed_ || !fill()))
        return -1;
    return static_cast<unsigned char>(buffer_[next_++]);
}

std::size_t BufferedChannel::read(unsigned char* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        if (next_ >= held_ && (atEnd_ || readFailed_ || !fill()))
            break;
        const std::size_t piece = std::min(count - done, held_ - next_);
        std::memcpy(bytes + done, buffer_.data() + next_, piece);
        next_ += piece;
        done += piece;
    }
    return done;
}

// Goes on after a short write, as stdio does, until all is written or the host refuses.
bool BufferedChannel::writeThrough(const char* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        std::size_t written = 0;
        if (!kept(os().write(fd_, bytes + done, count - done, written)))
            return false;
        done += written;
    }
    return true;
}

bool BufferedChannel::write(const char* bytes, std::size_t count) {
    if (fd_ < 0 || use_ == Use::Read)
        return false;
    if (use_ == Use::AppendUnbuffered)
        return writeThrough(bytes, count);
    if (held_ + count < kBufferSize) {
        std::memcpy(buffer_.data() + held_, bytes, count);
        held_ += count;
        return true;
    }
    // A piece that fills the buffer goes out with it; whole buffers of the rest go straight
    // to the host, and what is left over waits in the buffer.
    const std::size_t topUp = kBufferSize - held_;
    std::memcpy(buffer_.data() + held_, bytes, topUp);
    held_ = kBufferSize;
    if (!flush())
        return false;
    const std::size_t left = count - topUp;
    const std::size_t direct = left - left % kBufferSize;
    if (direct > 0 && !writeThrough(bytes + topUp, direct))
        return false;
    held_ = left - direct;
    std::memcpy(buffer_.data(), bytes + topUp + direct, held_);
    return true;
}

// What could not be written is dropped, as stdio drops it: the failure has been told.
bool BufferedChannel::flush() {
    if (fd_ < 0)
        return false;
    if (use_ == Use::Read || held_ == 0)
        return true;
    const std::size_t pending = held_;
    held_ = 0;
    return writeThrough(buffer_.data(), pending);
}

bool BufferedChannel::seek(std::int64_t offset) {
    if (fd_ < 0 || !flush())
        return false;
    held_ = 0;
    next_ = 0;
    atEnd_ = false;
    FileOffset at = 0;
    return kept(os().seek(fd_, static_cast<FileOffset>(offset), SeekFrom::Start, at));
}

std::int64_t BufferedChannel::position() const {
    if (fd_ < 0)
        return -1;
    // An appending descriptor stands wherever its last write ended; the next lands at the end.
    const bool appends = use_ == Use::Append || use_ == Use::AppendUnbuffered;
    FileOffset at = 0;
    if (!kept(os().seek(fd_, 0, appends ? SeekFrom::End : SeekFrom::Current, at)))
        return -1;
    // Bytes fetched and not yet given lie behind the host's position; bytes not yet written
    // lie ahead of it.
    if (use_ == Use::Read)
        return at - static_cast<std::int64_t>(held_ - next_);
    return at + static_cast<std::int64_t>(held_);
}

// The first failure is the one kept: a close that fails after a lost flush follows from it.
bool BufferedChannel::close() {
    if (fd_ < 0)
        return true;
    const bool flushed = flush();
    const HostStatus flushError = error_;
    const bool closed = kept(os().close(fd_));
    if (!flushed)
        error_ = flushError;
    fd_ = -1;
    held_ = 0;
    next_ = 0;
    return flushed && closed;
}

} // namespace platform
