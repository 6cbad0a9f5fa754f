#include "fido/message_text_reader.h"

#include <cstring>
#include <new>

namespace fido {

namespace {

constexpr std::size_t kInitialSize = 1025;

// Replaces `buffer` of `size` bytes, `used` of them in use, by one twice as large.
bool grow(std::unique_ptr<char[]>& buffer, std::size_t& size, std::size_t used) {
    if (size > static_cast<std::size_t>(-1) / 2)
        return false;
    std::unique_ptr<char[]> larger(new (std::nothrow) char[size * 2]);
    if (!larger)
        return false;
    std::memcpy(larger.get(), buffer.get(), used);
    buffer = std::move(larger);
    size *= 2;
    return true;
}

} // namespace

bool readMessageText(platform::File& file, std::unique_ptr<char[]>& text) {
    text.reset();
    std::size_t size = kInitialSize;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (!buffer)
        return false;
    std::size_t used = 0;
    for (int byte = file.readByte(); byte > 0; byte = file.readByte()) {
        // One byte must always stay free for the terminator.
        if (used + 1 == size && !grow(buffer, size, used))
            return false;
        buffer[used++] = static_cast<char>(byte);
    }
    buffer[used] = '\0';
    text = std::move(buffer);
    return true;
}

} // namespace fido
