/*
 * Formats a 16-bit attribute word as hex text and lists its set bits by name.
 */
#include "msgview/attributes.h"

#include "fido/attributes.h"

#include <cstdio>

namespace msgview {

std::string attributeHex(std::uint16_t attribute) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%04x", static_cast<unsigned>(attribute));
    return buffer;
}

std::vector<std::string> attributeNames(std::uint16_t attribute) {
    std::vector<std::string> names;
    // The bit number is also the table index: 0x0111 picks entries 0, 4 and 8.
    for (unsigned bit = 0; bit < 16; ++bit) {
        if (attribute & (1u << bit))
            names.emplace_back(fido::attribute::kBitNames[bit]);
    }
    return names;
}

} // namespace msgview
