// What `talven --help` prints after the banner: the usage line, the options, the settings of a
// configuration file in short and the exit statuses.
#pragma once

namespace talven {

void writeHelp();

} // namespace talven
