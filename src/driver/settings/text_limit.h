// The one buffer every message's text is built in: the letter, then the file list of the
// batch. The letter is read into it, so it is also the most of the letter file that is used.
#pragma once

#include <cstddef>

namespace driver {

// Characters, the terminator not counted.
constexpr std::size_t kTextLimit = 8192;

} // namespace driver
