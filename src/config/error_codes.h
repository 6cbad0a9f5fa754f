// The configuration readers' error vocabulary: the codes that Datafile, Symbvar and
// KeyedSnapshot leave in their public 16-bit `error` member. The values are part of the
// toolkit's public API and never change; code that tests or reports a code names it from here.
#pragma once

#include <cstdint>

namespace config {

// No error; what a successful lookup leaves.
constexpr std::int16_t kNoError = 0;
// The configuration file could not be opened.
constexpr std::int16_t kCannotOpen = 1001;
// No memory for a copy of the file name, the label, the key or a looked-up value.
constexpr std::int16_t kNoMemory = 3001;
// No line with the key, or no key was ever given.
constexpr std::int16_t kNotFound = 9001;

} // namespace config
