#include "fido/crc32.h"

#include "platform/existing_file.h"
#include "platform/file.h"

#include <cstdio>
#include <vector>

#ifdef TALVEN_CRC32_ZLIB
#include <zlib.h>
#else
#include <libdeflate.h>
#endif

namespace fido {

// Both libraries carry the finished value from one call to the next (0 before any byte), so
// the register holds it as they give it.
void Crc32::add(const void* bytes, std::size_t count) {
#ifdef TALVEN_CRC32_ZLIB
    // zlib takes a 32-bit length.
    const auto* next = static_cast<const Bytef*>(bytes);
    constexpr std::size_t kMostAtOnce = 1u << 30;
    while (count > 0) {
        const std::size_t part = count < kMostAtOnce ? count : kMostAtOnce;
        crc_ = static_cast<std::uint32_t>(crc32(crc_, next, static_cast<uInt>(part)));
        next += part;
        count -= part;
    }
#else
    crc_ = libdeflate_crc32(crc_, bytes, count);
#endif
}

bool sumFile(const std::string& path, FileSum& sum) {
    platform::File file(path, platform::FileMode::ReadBinary);
    sum.opened = file.isOpen();
    if (!sum.opened)
        return false;
    Crc32 crc;
    std::vector<char> block(platform::kReadBlockBytes);
    sum.size = 0;
    for (;;) {
        const std::size_t count = file.read(block.data(), block.size());
        crc.add(block.data(), count);
        sum.size += static_cast<std::int64_t>(count);
        if (count < block.size())
            break;
    }
    sum.crc = crc.value();
    return !file.failed();
}

std::string crcText(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
    return text;
}

} // namespace fido
