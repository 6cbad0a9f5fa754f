// The byte that separates the components of a POSIX host path.
#pragma once

namespace platform {

constexpr char kHostSeparator = '/';

inline bool isHostSeparator(char c) {
    return c == '/';
}

} // namespace platform
