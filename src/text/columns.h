// Right-aligned columns, as the sent-file log and a message's file list write a name and a
// size: fixed widths that a reader lines up, and a longer value written in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace text {

// Appends `value` to `line` right-aligned in `width` columns: blanks before it.
inline void appendRightAligned(std::string& line, const std::string& value, std::size_t width) {
    if (value.size() < width)
        line.append(width - value.size(), ' ');
    line += value;
}

inline void appendRightAligned(std::string& line, std::int64_t value, std::size_t width) {
    appendRightAligned(line, std::to_string(value), width);
}

} // namespace text
