// SCAN_DIR: the watched directory, resolved against the current drive and directory.
#pragma once

#include "driver/run/status.h"

#include <string>

namespace driver {

// The scan directory that a SCAN_DIR value names, ending in a separator; an empty value (a
// missing key) names the current directory. The forms:
//   `D:.`, `D:.\IN`, `D:..\IN`  below drive D's current directory;
//   `D:\IN`, `D:IN`, `D:`, `\IN`, `/srv/in`  taken as they are;
//   `.`, `.\IN`, `IN`, `..\IN`  below the current directory, with one separator between.
Status resolveScanDirectory(const std::string& value, std::string& scanDirectory);

} // namespace driver
