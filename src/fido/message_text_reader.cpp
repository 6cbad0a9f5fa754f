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

// Reads over the rest of a text, block by block, up to and including its NUL (or the end of
// the file), and counts its bytes. The file is moved back to just behind the NUL.
std::int64_t skipRestOfText(platform::File& file) {
    std::int64_t skipped = 0;
    char block[64 * 1024];
    for (;;) {
        const std::size_t got = file.read(block, sizeof block);
        if (got == 0)
            return skipped;
        const void* const nul = std::memchr(block, '\0', got);
        if (nul == nullptr) {
            skipped += static_cast<std::int64_t>(got);
            continue;
        }
        const auto before = static_cast<std::size_t>(static_cast<const char*>(nul) - block);
        skipped += static_cast<std::int64_t>(before);
        file.seek(file.position() - static_cast<std::int64_t>(got - before - 1));
        return skipped;
    }
}

} // namespace

bool readMessageText(platform::File& file, std::unique_ptr<char[]>& text, std::size_t limit,
                     std::int64_t& leftOut) {
    text.reset();
    leftOut = 0;
    std::size_t size = kInitialSize;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (!buffer)
        return false;
    std::size_t used = 0;
    int byte = 0;
    for (byte = file.readByte(); byte > 0 && used < limit; byte = file.readByte()) {
        // One byte must always stay free for the terminator.
        if (used + 1 == size && !grow(buffer, size, used))
            return false;
        buffer[used++] = static_cast<char>(byte);
    }
    if (byte > 0)
        leftOut = 1 + skipRestOfText(file);
    buffer[used] = '\0';
    text = std::move(buffer);
    return true;
}

} // namespace fido