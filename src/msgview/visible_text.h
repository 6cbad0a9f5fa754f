// What talven-msg shows a person of a file's bytes: every control character in caret form
// (0x01 as "^A", DEL as "^?"), so that no message or TIC can move the cursor or change the
// terminal. Tabs and bytes from 0x80 up are kept as they are.
#pragma once

#include <string>

namespace msgview {

std::string visibleText(const std::string& bytes);

} // namespace msgview
