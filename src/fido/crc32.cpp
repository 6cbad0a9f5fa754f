/*
 * Computes the checksum a byte at a time through a table built at compile time, and sums whole
 * files through the same running register.
 */
#include "fido/crc32.h"

#include "platform/file.h"

#include <array>
#include <cstdio>
#include <vector>

namespace fido {

namespace {

constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320u;

constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        // Each pass shifts out one bit: byte 0x80 becomes 1 after seven shifts, so the eighth
        // makes its entry the polynomial itself.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ kReflectedPolynomial : crc >> 1;
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

} // namespace

void Crc32::add(const void* bytes, std::size_t count) {
    const auto* byte = static_cast<const unsigned char*>(bytes);
    std::uint32_t crc = register_;
    for (std::size_t i = 0; i < count; ++i)
        crc = kTable[(crc ^ byte[i]) & 0xFFu] ^ (crc >> 8);
    register_ = crc;
}

bool sumFile(const std::string& path, FileSum& sum) {
    platform::File file(path, platform::FileMode::ReadBinary);
    sum.opened = file.isOpen();
    // The size and checksum keep the caller's values on this path.
    if (!sum.opened)
        return false;
    Crc32 crc;
    std::vector<char> block(64 * 1024);
    sum.size = 0;
    for (;;) {
        const std::size_t count = file.read(block.data(), block.size());
        crc.add(block.data(), count);
        sum.size += static_cast<std::int64_t>(count);
        // A file of exactly 65536 bytes takes a second read, which returns 0 and adds nothing.
        if (count < block.size())
            break;
    }
    sum.crc = crc.value();
    // A read error also ends the loop, leaving sums that cover only the part read.
    return !file.failed();
}

std::string crcText(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
    return text;
}

} // namespace fido
