// A run's sending: the way of delivering the settings choose (stored netmail, netmail in the
// outbound, or a file echo), the walk over the new files, and its commit points.
#pragma once

#include "driver/run/status.h"
#include "driver/run/warnings.h"
#include "driver/settings/settings.h"

namespace fido {
class FidoMessage;
} // namespace fido

namespace driver {

// Finds the highest message number, walks the scan pattern once and delivers every batch.
// Nothing is written when no file is new. A fatal error leaves behind what was written before
// it: messages, and log lines for the files of every batch whose messages were all written;
// the files of the batch being collected or written are not recorded, so the next run offers
// them again. `notAllRecorded` tells whether the log failed to record some file that went out.
// Its warnings go to `warnings` as they come.
Status sendNewFiles(const RunSettings& settings, fido::FidoMessage& message, Warnings& warnings,
                    bool& notAllRecorded);

} // namespace driver
