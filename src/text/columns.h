// Right-aligned columns, as the sent-file log and a message's file list write a name and a
// size: fixed widths that a reader lines up, and a longer value written in full.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Appends `value` to `line` right-aligned in `width` columns: blanks before it.
inline void appendRightAligned(std::string& line, std::string_view value, std::size_t width) {
    if (value.size() < width)
        line.append(width - value.size(), ' ');
    line += value;
}

inline void appendRightAligned(std::string& line, std::int64_t value, std::size_t width) {
    char digits[24];
    const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    appendRightAligned(line, std::string_view(digits, static_cast<std::size_t>(end - digits)),
                       width);
}

// A file's row, appended to `rows`: its name right-aligned in 12 columns, `gap`, its size
// right-aligned in 10, and `end`.
inline void appendNameAndSizeRow(std::string& rows, const std::string& name, const char* gap,
                                 std::int64_t size, const char* end) {
    appendRightAligned(rows, name, 12);
    rows += gap;
    appendRightAligned(rows, size, 10);
    rows += end;
}

} // namespace text
