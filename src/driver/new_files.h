// The directory walk: every file that matches the scan pattern and is not in the sent-file log
// joins a batch, is recorded in the log at once, and goes out with its batch.
#pragma once

#include "driver/settings.h"
#include "driver/status.h"

class FidoMessage;
class Symbvar;

namespace talven {

// Finds the highest message number, walks the scan pattern once (reading ADD_FILELIST as it
// starts) and writes every batch. Nothing is written when no file is new. A fatal error
// leaves behind what was written before it: messages, and log lines for every file that had
// joined a batch, also those of the batch being collected or written.
Status sendNewFiles(Symbvar& reader, const RunSettings& settings, FidoMessage& message);

} // namespace talven
