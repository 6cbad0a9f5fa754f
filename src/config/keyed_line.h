// One line of a configuration file split in place into key and value. A line takes part in
// lookups only when it holds an '=' and does not start with one of the comment characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace config {

class KeyedLine {
  public:
    // `line` holds `length` characters (a whole line with its LF, or a piece of a longer one)
    // and room for a terminator behind them. The key is cut out at once; the value waits for
    // cutValue, so lines with other keys are left as they were read apart from the key's end.
    KeyedLine(char* line, std::size_t length);

    bool isIgnored() const { return ignored_; }
    // True when the line is not ignored and its key equals `key` regardless of ASCII case.
    bool hasKey(const char* key) const;
    // The key as it stands in the line, with the case it was written in; may hold any byte but
    // a blank or '='. Only for lines that are not ignored.
    std::string_view key() const { return {line_ + keyStart_, keyLength_}; }
    // Terminates the value in place and returns it. Only for lines that are not ignored.
    char* cutValue();

  private:
    char* line_;
    std::size_t length_;
    bool ignored_ = true;
    std::size_t keyStart_ = 0;
    std::size_t keyLength_ = 0;
};

} // namespace config
