// A file the user named, read once, in full, through the host layer: the views learn what is
// wrong with it from its bytes and from the cause the host layer kept, never by asking the host
// again.
#pragma once

#include "platform/failure.h"

#include <cstdint>
#include <string>

namespace msgview {

struct FileContents {
    bool opened = false;
    // Why it could not be opened, or why reading stopped before the end; None when read in
    // full.
    platform::Failure failure = platform::Failure::None;
    std::string bytes; // what was read
};

// Reads the DOS or host path `path`, resolved as the toolkit resolves it.
FileContents readContents(const std::string& path);

// The 16-bit little-endian word at `offset` of `bytes`, or -1 when they end before it does.
long wordAt(const std::string& bytes, std::int64_t offset);

} // namespace msgview
