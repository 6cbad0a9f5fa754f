/*
 * Passes a run's warnings straight to the console, keeping none.
 */
#include "driver/run/warnings.h"

#include "platform/console.h"

namespace driver {

void ConsoleWarnings::warn(const std::string& line) {
    platform::consoleLine(line);
}

} // namespace driver
