// Texts that go into a line another program parses or a terminal shows: a control byte made a
// blank, so that no value can end, split or colour its line, and a value cut to its room
// without leaving half of a UTF-8 sequence or blanks at its end.
#pragma once

#include <cstddef>
#include <string>

namespace text {

inline std::string withoutControlBytes(std::string value) {
    for (char& c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    return value;
}

// At most `limit` bytes of `value`, never ending inside a UTF-8 sequence or in blanks; `cut`
// is set when anything was left out.
inline std::string cutToLimit(const std::string& value, std::size_t limit, bool& cut) {
    if (value.size() <= limit)
        return value;
    cut = true;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
        --end;
    while (end > 0 && value[end - 1] == ' ')
        --end;
    return value.substr(0, end);
}

} // namespace text
