// A small text helper the whole program shares: heap copies of NUL-terminated texts, made
// without throwing, for objects that keep texts of their own. Running out of memory gives a
// null pointer, which the caller reports through its own error code.
#pragma once

#include <cstring>
#include <memory>
#include <new>

namespace text {

// A copy of `text`, or null when `text` is null or there is no memory for the copy.
inline std::unique_ptr<char[]> copyText(const char* text) {
    if (text == nullptr)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[size]);
    if (copy)
        std::memcpy(copy.get(), text, size);
    return copy;
}

} // namespace text
