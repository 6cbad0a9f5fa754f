// The body of a netmail message as lines: CR, LF and CR LF each end a line, and a line that
// starts with the byte 0x01 is a kludge line ("\1INTL 2:250/1 2:250/100") carrying control
// information rather than words for the reader.
#pragma once

#include <string>
#include <vector>

namespace msgview {

constexpr char kKludgeMark = '\x01';

// The lines of `text`, without their line ends. A line end at the very end of the text does
// not start another, empty line; blank lines inside the text are kept.
std::vector<std::string> splitLines(const std::string& text);

struct Kludge {
    std::string key;   // "INTL", "MSGID"
    std::string value; // "2:250/1 2:250/100"
};

bool isKludgeLine(const std::string& line);

// Every kludge line of `text`, in order. The key of a kludge line runs to the first blank or
// colon ("\1MSGID: 2:250/1 1a2b" has the key MSGID); the value is the rest, after that
// separator and the blanks that follow it.
std::vector<Kludge> kludgesOf(const std::string& text);

// The value of the first kludge with `key`, or nullptr.
const std::string* findKludge(const std::vector<Kludge>& kludges, const std::string& key);

} // namespace msgview
