// DOS file names: the 8.3 validity rule and the find-first wildcard match.
#pragma once

#include <string>

namespace host {

// True when `name` has a DOS 8.3 form: 1 to 8 characters, optionally '.' and 1 to 3 more,
// no blank, no second '.', only characters DOS allows, not starting with '.'.
bool isDosName(const std::string& name);

// The DOS wildcard match of `name` against the last component of a pattern: name and
// extension are matched as 8- and 3-character fields, '?' matches one character or the end
// of its field, '*' the rest of its field, other characters without regard to ASCII case.
bool matchesDosPattern(const std::string& pattern, const std::string& name);

} // namespace host
