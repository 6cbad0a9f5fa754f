// The CRC-32 of a file echo's TIC (ITU-T V.42, as ZIP and ZMODEM use it): the register starts
// at FFFFFFFF, each byte goes through the reflected polynomial EDB88320, and the result is
// inverted. "123456789" gives CBF43926; nothing at all gives 00000000. A well-kept library
// computes it (with the processor's carry-less multiply where there is one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fido {

class Crc32 {
  public:
    // Adds `count` bytes, so that a file is summed as it is read, block by block.
    void add(const void* bytes, std::size_t count);
    std::uint32_t value() const { return crc_; }

  private:
    std::uint32_t crc_ = 0; // the CRC-32 of the bytes so far
};

// Eight upper-case hex digits, leading zeros kept, as a TIC's Crc line holds them.
std::string crcText(std::uint32_t crc);

// The CRC-32 and the length of a whole file, read once block by block.
struct FileSum {
    std::uint32_t crc = 0;
    std::int64_t size = 0;
    bool opened = false; // false: nothing was read
};

// Sums the file at the DOS or host path `path`; false when it cannot be opened or read to
// its end.
bool sumFile(const std::string& path, FileSum& sum);

} // namespace fido
