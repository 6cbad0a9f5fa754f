#include "config/keyed_line.h"

#include "text/ascii.h"

#include <cstring>

namespace config {
namespace {

// The blanks around a key and its '=': space and tab, nothing else.
bool isSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

// Lines starting with these are comments, whatever follows; a blank in front makes the
// character part of an ordinary key.
bool isCommentMark(char c) {
    return c != '\0' && std::strchr(";:*+?", c) != nullptr;
}

} // namespace

KeyedLine::KeyedLine(char* line, std::size_t length) : line_(line), length_(length) {
    if (length == 0 || isCommentMark(line[0]) || std::memchr(line, '=', length) == nullptr)
        return;
    ignored_ = false;
    std::size_t at = 0;
    while (isSpaceOrTab(line[at]))
        ++at;
    keyStart_ = at;
    // The '=' found above ends the key at the latest.
    while (!isSpaceOrTab(line[at]) && line[at] != '=')
        ++at;
    keyLength_ = at - keyStart_;
    line[at] = '\0';
}

bool KeyedLine::hasKey(const char* key) const {
    return !ignored_ && text::equalsIgnoringAsciiCase(this->key(), key);
}

char* KeyedLine::cutValue() {
    // The value starts after the character that ended the key and every blank or '=' behind
    // it, so "KEY = value", "KEY==value" and "KEY value" all give "value".
    std::size_t start = keyStart_ + keyLength_ + 1;
    while (start < length_ && (isSpaceOrTab(line_[start]) || line_[start] == '='))
        ++start;
    // Trailing blanks belong to the value; only the line end is dropped.
    std::size_t end = start;
    while (end < length_ && line_[end] != '\n')
        ++end;
    line_[end] = '\0';
    return line_ + start;
}

} // namespace config
