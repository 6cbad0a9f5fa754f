// A file the user named, opened once through the host layer and read in one pass of bounded
// memory: its first bytes are kept, the rest is read over to learn its size and whether it
// reads to its end. The views learn what is wrong with it from those and from the cause the
// host layer kept, and look up a word or a NUL further on in the same open file.
#pragma once

#include "platform/failure.h"
#include "platform/file.h"

#include <cstdint>
#include <optional>
#include <string>

namespace msgview {

class FileContents {
  public:
    // Reads the DOS or host path `path`, resolved as the toolkit resolves it.
    explicit FileContents(const std::string& path);

    bool opened() const { return opened_; }
    // Why it could not be opened, or why reading stopped before the end; None when read in
    // full.
    platform::Failure failure() const { return failure_; }
    // The bytes read; the whole file when it was read in full.
    std::int64_t size() const { return size_; }

    // The 16-bit little-endian word at `offset`, or -1 when the file ends before it does.
    long wordAt(std::int64_t offset);
    // Where the first NUL at or after `offset` stands; none when the file ends first.
    std::optional<std::int64_t> nulFrom(std::int64_t offset);

  private:
    platform::File file_;
    bool opened_ = false;
    platform::Failure failure_ = platform::Failure::None;
    std::int64_t size_ = 0;
    std::string head_; // the first bytes
};

} // namespace msgview
