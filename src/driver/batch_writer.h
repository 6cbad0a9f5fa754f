// Writes each finished batch of files for every destination, in the order of the destination
// list: into the outbound when OUTBOUND_DIR is set (the message into the node's packet, the
// files into its flow file), and as a stored message file with the next message number when
// MESSAGE_DIR is set.
#pragma once

#include "driver/file_batch.h"
#include "driver/outbound_node.h"
#include "driver/settings.h"
#include "driver/status.h"

#include <optional>
#include <string>
#include <vector>

class FidoMessage;

namespace talven {

// The line that ends a run whose messages could not all be written, or made durable.
Status messageWriteFailed();

class BatchWriter {
  public:
    // `lastNumber` is the highest message number in use; `message` and `settings` outlive
    // the writer. The message holds the run's shared fields already.
    BatchWriter(FidoMessage& message, const RunSettings& settings, int lastNumber);

    // Fatal when a destination cannot be written to or no message number is left; what was
    // written for the destinations before stays.
    Status write(const FileBatch& batch);

  private:
    // The batch as the outbound takes it.
    struct OutboundBatch {
        std::string subject;   // the files' names, each followed by a blank
        std::string flowLines; // each file's full host path, CR LF
    };

    OutboundBatch outboundBatch(const FileBatch& batch) const;
    std::string packedMessage(const OutboundBatch& batch) const;
    Status writeFor(const Destination& destination, const OutboundBatch& batch);
    Status writeStored();

    FidoMessage& message_;
    const std::vector<Destination>& destinations_;
    const std::string& messageDirectory_;
    int lastNumber_;
    std::optional<OutboundSetup> outbound_;
    std::string scanHostDirectory_; // ends in '/'; with the outbound only
};

} // namespace talven
