// Setups that would send the run's own output: a netmail directory, an outbound or a log in
// the scan directory, where the scan pattern matches the names the run writes there, so that
// a later run takes them for new files; and leftover temporaries that no run can remove.
#pragma once

#include "driver/settings/settings.h"

#include <string>
#include <vector>

namespace driver {

// The check's warnings for such setups, in words.
std::vector<std::string> ownOutputWarnings(const RunSettings& settings);

} // namespace driver
