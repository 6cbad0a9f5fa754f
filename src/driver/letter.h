// LETTER_FILE: the text that every message of the run carries.
#pragma once

#include "driver/status.h"

#include <cstddef>
#include <string>

class KeyedSnapshot;

namespace talven {

constexpr std::size_t kLetterCapacity = 8192;

// Reads the first 8192 bytes of the letter file (talven.msg by default, its name given in
// `fileName`) as they are. The message text is a terminated string, so the letter ends at its
// first NUL byte, if any.
Status readLetter(KeyedSnapshot& reader, std::string& fileName, std::string& letter);

} // namespace talven
