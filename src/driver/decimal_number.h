// Decimal numbers read the way "%d" and "%ld" read them from the names and lines that the run
// meets: an optional sign, then digits up to the first other character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace talven {

// The number at `at` in `text`; nothing when no digit follows the sign. A number beyond 64 bits
// is given as the nearest 64-bit value, so no text can overflow the reading.
std::optional<std::int64_t> leadingDecimal(const std::string& text, std::size_t at = 0);

} // namespace talven
