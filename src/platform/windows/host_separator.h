// The bytes that separate the components of a Windows host path: either slash does, and
// '\\' is the one written.
#pragma once

namespace platform {

constexpr char kHostSeparator = '\\';

inline bool isHostSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace platform
