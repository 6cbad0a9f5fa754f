// Reads a message text from a file: the bytes up to a NUL (consumed) or the end of the file.
#pragma once

#include "platform/file.h"

#include <cstdint>
#include <memory>

namespace fido {

// Stores the text, NUL-terminated, in `text`. False, with no text, when memory runs out. The
// buffer grows geometrically, so a long text costs linear time and at most twice its size.
// At most `limit` bytes are kept; the bytes of the text past them are read over, counted in
// `leftOut`, so that the file is left just behind the text as without a limit.
bool readMessageText(platform::File& file, std::unique_ptr<char[]>& text, std::size_t limit,
                     std::int64_t& leftOut);

} // namespace fido
