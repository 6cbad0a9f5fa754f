// Heap copies of texts for objects that keep their own, made without throwing: a failed
// allocation is something the reader reports through its error code.
#pragma once

#include <cstring>
#include <memory>
#include <new>

namespace config {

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

} // namespace config
