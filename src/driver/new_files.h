// The directory walk: every file that matches the scan pattern and is not in the sent-file log
// joins a batch and goes out with it, and is recorded in the log once the batch's messages are
// on stable storage.
#pragma once

#include "driver/settings.h"
#include "driver/status.h"

class FidoMessage;
class KeyedSnapshot;

namespace talven {

// Finds the highest message number, walks the scan pattern once (reading ADD_FILELIST as it
// starts) and writes every batch. Nothing is written when no file is new. A fatal error
// leaves behind what was written before it: messages, and log lines for the files of every
// batch whose messages were all written; the files of the batch being collected or written
// are not recorded, so the next run offers them again.
Status sendNewFiles(KeyedSnapshot& reader, const RunSettings& settings, FidoMessage& message);

} // namespace talven
