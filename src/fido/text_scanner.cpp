#include "fido/text_scanner.h"

#include "fido/little_endian.h"

namespace fido {

namespace {

// The white space of the C locale, without depending on the locale or on the sign of char.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What ends a word: only these three, so a carriage return, vertical tab or form feed inside
// a word belongs to it.
bool endsWord(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void TextScanner::skipSpace() {
    while (isSpace(*at_))
        ++at_;
}

bool TextScanner::readNumber(std::int16_t& value, std::size_t width) {
    skipSpace();
    const char* p = at_;
    std::size_t left = width;
    bool negative = false;
    if (left > 0 && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        --left;
    }
    if (left == 0 || !isDigit(*p))
        return false;
    // Unsigned arithmetic wraps by definition; keeping only 16 bits at every step gives the
    // number modulo 2^16 however many digits there are.
    std::uint16_t magnitude = 0;
    for (; left > 0 && isDigit(*p); ++p, --left)
        magnitude = static_cast<std::uint16_t>(magnitude * 10u + static_cast<unsigned>(*p - '0'));
    if (negative)
        magnitude = static_cast<std::uint16_t>(0x10000u - magnitude);
    value = signedOf(magnitude);
    at_ = p;
    return true;
}

bool TextScanner::readWord(char* word, std::size_t maxLength) {
    skipSpace();
    std::size_t length = 0;
    while (length < maxLength && *at_ != '\0' && !endsWord(*at_))
        word[length++] = *at_++;
    word[length] = '\0';
    return length > 0;
}

bool TextScanner::expect(char c) {
    if (*at_ != c)
        return false;
    ++at_;
    return true;
}

} // namespace fido
