#include "platform/case_variant.h"

#include "text/ascii.h"

#include <algorithm>

namespace platform {

std::size_t asciiLetterCount(const std::string& name) {
    return static_cast<std::size_t>(std::count_if(name.begin(), name.end(), text::isAsciiLetter));
}

std::string caseVariant(const std::string& name, std::size_t index) {
    // The first letter takes the highest bit of `index`: two spellings first differ at some
    // letter, upper case there sorts first ('Z' < 'a'), and that letter's bit decides which
    // number is smaller, so numbers and byte order agree.
    std::size_t bit = asciiLetterCount(name);
    std::string variant = name;
    for (char& c : variant) {
        if (!text::isAsciiLetter(c))
            continue;
        --bit;
        c = ((index >> bit) & 1) != 0 ? text::lowerAscii(c) : text::upperAscii(c);
    }
    return variant;
}

} // namespace platform
