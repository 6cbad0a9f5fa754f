// DOS file names: the 8.3 validity rule and the find-first wildcard match, and the long names
// that a mailer can send beside them.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace platform {

// True when `name` has a DOS 8.3 form: 1 to 8 characters, optionally '.' and 1 to 3 more,
// no blank, no second '.', only characters DOS allows, not starting with '.'.
bool isDosName(const std::string& name);

// The DOS wildcard match of `name` against the last component of a pattern: name and
// extension are matched as 8- and 3-character fields, '?' matches one character or the end
// of its field, '*' the rest of its field, other characters without regard to ASCII case.
bool matchesDosPattern(const std::string& pattern, const std::string& name);

// A pattern read once, for a scan that matches every name of a directory against it.
class DosPattern {
  public:
    explicit DosPattern(const std::string& pattern);
    // matchesDosPattern(pattern, name) for a name isDosName accepts.
    bool matchesDosName(const std::string& name) const;

  private:
    // Name field then extension field, upper case, blank-padded, '*' spread into '?'.
    std::array<char, 11> wanted_;
};

// The longest name a long-name file system gives, in bytes.
constexpr std::size_t kLongestLongName = 255;

// True when a mailer can send a file by this name: 1 to 255 bytes, no blank, no control
// character, no backslash, not starting with '.' (bytes from 0x80 up are allowed).
bool isSendableName(const std::string& name);

// The wildcard match of long-name systems: '*' any run of characters, '?' any one, others
// without regard to ASCII case; `*.*` matches every name, with a '.' in it or not.
bool matchesLongPattern(const std::string& pattern, const std::string& name);

} // namespace platform
