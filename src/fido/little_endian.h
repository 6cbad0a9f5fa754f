// 16-bit words as the FidoNet file formats store them: low byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fido {

inline void storeWord(unsigned char* at, std::uint16_t word) {
    at[0] = static_cast<unsigned char>(word & 0xFFu);
    at[1] = static_cast<unsigned char>(word >> 8);
}

inline std::uint16_t loadWord(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// The word at `offset` of `bytes`, which hold at least two bytes there.
inline std::uint16_t wordAt(const std::string& bytes, std::size_t offset) {
    return loadWord(reinterpret_cast<const unsigned char*>(bytes.data() + offset));
}

// Signed numbers travel as their two's complement word.
inline std::uint16_t wordOf(std::int16_t value) {
    return static_cast<std::uint16_t>(value);
}

inline std::int16_t signedOf(std::uint16_t word) {
    return word < 0x8000u ? static_cast<std::int16_t>(word)
                          : static_cast<std::int16_t>(static_cast<int>(word) - 0x10000);
}

} // namespace fido
