/*
 * Formats one row of the table: A.TXT gets seven blanks before it, a name of 12 or more characters
 * gets none.
 */
#include "driver/file_list.h"

#include <cstdio>
#include <string>

namespace talven {

std::string fileListRow(const std::string& name, std::int64_t size) {
    char sizeText[32];
    std::snprintf(sizeText, sizeof sizeText, "  %10lld\r\n", static_cast<long long>(size));
    const std::size_t pad = name.size() < 12 ? 12 - name.size() : 0;
    return std::string(pad, ' ') + name + sizeText;
}

} // namespace talven
