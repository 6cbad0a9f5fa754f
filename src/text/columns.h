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

// A file's row: its name right-aligned in 12 columns, `gap`, its size right-aligned in 10,
// and `end`.
inline std::string nameAndSizeRow(const std::string& name, const char* gap, std::int64_t size,
                                  const char* end) {
    std::string row;
    row.reserve(name.size() + 32); // the columns, the gap and the end: one allocation
    appendRightAligned(row, name, 12);
    row += gap;
    appendRightAligned(row, size, 10);
    row += end;
    return row;
}

} // namespace text
