/*
 * Creates the rescan flag file on request; a failure prints a warning and is not reported to the
 * caller.
 */
#include "driver/rescan_flag.h"

#include "platform/console.h"
#include "platform/file.h"

namespace talven {

void createRescanFlag(const RunSettings& settings) {
    if (!settings.rescanRequested)
        return;
    if (!host::createEmptyFile(settings.rescanFlagPath))
        host::consoleLine("Warning: Unable to create a D'Bridge netmail rescan file");
}

} // namespace talven
