// Heap copies of NUL-terminated texts, made without throwing: running out of memory gives a
// null pointer, which the message turns into its error code.
#pragma once

#include <cstring>
#include <memory>
#include <new>

namespace fido {

// A copy of `text`, or null for a null text and when memory runs out.
inline std::unique_ptr<char[]> copyText(const char* text) {
    if (text == nullptr)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[size]);
    if (copy)
        std::memcpy(copy.get(), text, size);
    return copy;
}

} // namespace fido
