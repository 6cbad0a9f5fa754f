// The mistakes sysops make in a configuration that a run does not refuse: a switch that is
// neither Yes nor No, an origin that is no address, a destination without a name, a key given
// twice. The check names each with the setting, its value and what a run will do.
#pragma once

#include "driver/check/check_report.h"
#include "driver/settings/settings.h"

#include <vector>

namespace config {
class KeyedSnapshot;
} // namespace config

namespace driver {

std::vector<CheckWarning> configurationMistakes(config::KeyedSnapshot& reader,
                                                const RunSettings& settings);

} // namespace driver
