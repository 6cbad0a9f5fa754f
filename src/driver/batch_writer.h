// Writes each finished batch of files as stored message files: one per destination, in the
// order of the destination list, each with the next message number.
#pragma once

#include "driver/file_batch.h"
#include "driver/settings.h"
#include "driver/status.h"

#include <string>
#include <vector>

class FidoMessage;

namespace talven {

// The line that ends a run whose messages could not all be written, or made durable.
Status messageWriteFailed();

class BatchWriter {
  public:
    // `lastNumber` is the highest message number in use; `message` and `settings` outlive
    // the writer.
    BatchWriter(FidoMessage& message, const RunSettings& settings, int lastNumber);

    // Fatal when a message cannot be written or no message number is left; the messages
    // written before stay.
    Status write(const FileBatch& batch);

  private:
    Status writeFor(const Destination& destination);

    FidoMessage& message_;
    const std::vector<Destination>& destinations_;
    const std::string& messageDirectory_;
    int lastNumber_;
};

} // namespace talven
