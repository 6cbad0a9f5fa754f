// Reads numbers, words and fixed characters from a NUL-terminated text the way the scanf
// family reads its patterns, but without its undefined behaviour on numbers that do not fit:
// every number is kept modulo 2^16 as it is read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fido {

class TextScanner {
  public:
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

    explicit TextScanner(const char* text) : at_(text != nullptr ? text : "") {}

    // Skips white space, then reads an optional sign and decimal digits, at most `width`
    // characters with the sign. False, with nothing consumed but the white space, when no
    // digit is there. The value is the number modulo 2^16 as a signed 16-bit integer.
    bool readNumber(std::int16_t& value, std::size_t width = kNoLimit);

    // Skips white space, then reads at most `maxLength` characters up to the next blank, tab
    // or line feed into `word` (which must hold maxLength + 1). False when the text has ended.
    bool readWord(char* word, std::size_t maxLength);

    // Consumes the next character when it is `c`.
    bool expect(char c);

    void skipSpace();

  private:
    const char* at_;
};

} // namespace fido
