// The table of attached files that ends the text of every message when ADD_FILELIST is on.
#pragma once

#include <cstdint>
#include <string>

namespace talven {

// 97 characters: two empty lines, "***", a caption and the two column heads.
constexpr const char* kFileListHeader = "\r\n\r\n***\r\n\r\nAttached files\r\n--------------\r\n"
                                        "\r\nFile name           Size\r\n"
                                        "------------  ----------\r\n";

// The name right-aligned in 12 columns (a long name in full), two blanks and the size right-aligned
// in 10 (a larger size takes more), then CR LF: 26 characters in the ordinary case.
std::string fileListRow(const std::string& name, std::int64_t size);

} // namespace talven
