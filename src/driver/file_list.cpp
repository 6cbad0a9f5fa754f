#include "driver/file_list.h"

#include <cstdio>

namespace talven {

std::string fileListRow(const std::string& name, std::int64_t size) {
    char row[64];
    std::snprintf(row, sizeof row, "%12.12s  %10lld\r\n", name.c_str(),
                  static_cast<long long>(size));
    return row;
}

} // namespace talven
