// Reads a message text from a file: the bytes up to a NUL (consumed) or the end of the file.
#pragma once

#include "platform/file.h"

#include <memory>

namespace fido {

// Stores the text, NUL-terminated, in `text`. False, with no text, when memory runs out. The
// buffer grows geometrically, so a long text costs linear time and at most twice its size.
bool readMessageText(platform::File& file, std::unique_ptr<char[]>& text);

} // namespace fido
