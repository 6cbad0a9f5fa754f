// The FTS-0001 attribute word of a netmail message, spelled out: its hex form and the names
// of the bits that are set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace msgview {

// "0x0111" for 0x0111: always four lower-case hex digits.
std::string attributeHex(std::uint16_t attribute);

// The names of the set bits, lowest bit first ("Private", "FileAttached", "Local"). The one
// bit without a meaning, 0x0400, is named "Unused" so that no set bit goes unmentioned.
std::vector<std::string> attributeNames(std::uint16_t attribute);

} // namespace msgview
