// A buffered channel over one descriptor of the host seam: what stdio gives a file, with every
// read, write, seek and close going through os(), so that a test can fail any of them, and the
// status of the last failed call kept, which stdio forgets. One direction at a time: a channel
// opened to read is never written, and one opened to write is never read.
#pragma once

#include "platform/host_types.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

class BufferedChannel {
  public:
    // The size of the buffer, as stdio's for a stream it cannot ask the block size of.
    static constexpr std::size_t kBufferSize = 8192;

    BufferedChannel() = default;
    BufferedChannel(const BufferedChannel&) = delete;
    BufferedChannel& operator=(const BufferedChannel&) = delete;

    enum class Use {
        Read,
        Write,
        Append,          // on a descriptor that appends: every write lands at the end
        AppendUnbuffered // the same, each write handed to the host as it comes, whole
    };

    // Takes `fd`, to be used one way.
    void attach(int fd, Use use);
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // How the last host call that failed went; success when none has.
    HostStatus error() const { return error_; }
    // True once a read has failed (not merely met the end).
    bool readFailed() const { return readFailed_; }

    // The next byte, or -1 at the end or on a failure.
    int getByte();
    // Up to `count` bytes; fewer at the end or on a failure.
    std::size_t read(unsigned char* bytes, std::size_t count);
    // False when the host took fewer than all of them (at once or at a later flush).
    bool write(const char* bytes, std::size_t count);
    // Hands what is buffered to the host.
    bool flush();
    // Moves to `offset` from the start, buffered bytes written or dropped first.
    bool seek(std::int64_t offset);
    // Where the next byte is read or written; -1 when the host cannot tell.
    std::int64_t position() const;
    // Flushes and closes the descriptor; false when either failed. The channel is closed after.
    bool close();

  private:
    bool fill();
    bool writeThrough(const char* bytes, std::size_t count);
    bool kept(const HostStatus& status) const;

    int fd_ = -1;
    mutable HostStatus error_;
    Use use_ = Use::Read;
    bool readFailed_ = false;
    bool atEnd_ = false;
    // Held in the object, so that no read or write ever needs memory it may not get. Left
    // unfilled: only the bytes `held_` counts are ever read, and a run makes a channel for
    // every message it writes.
    std::array<char, kBufferSize> buffer_;
    std::size_t held_ = 0; // read: the bytes fetched; write: the bytes not yet handed over
    std::size_t next_ = 0; // read: the next byte of buffer_ to give
};

} // namespace platform
