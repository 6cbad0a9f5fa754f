// What every way of delivering shares of the netmail message: the message every batch starts
// from, made from the settings; the message addressed to one destination; and the numbered
// stored message files of MESSAGE_DIR, written now or kept as a record of what went out.
#pragma once

#include "driver/run/status.h"
#include "driver/settings/settings.h"
#include "fido/fido_message.h"

#include <string>
#include <utility>
#include <vector>

namespace platform {
class PathResolver;
} // namespace platform

namespace driver {

// The message every batch starts from: the sender, the date stamp that every message of the
// run carries (taken now), the attribute bits and the PID line.
FidoMessage messageTemplate(const RunSettings& settings);

// The line that ends a run whose messages could not all be written, or made durable.
Status messageWriteFailed();

// Addresses `message` to `destination` at `address` (its zone filled in for the outbound):
// the INTL, TOPT and FMPT kludges and the recipient's name. The address's error is not looked
// at: a text that is no proper address still gives the numbers it supplies.
void addressTo(FidoMessage& message, const Destination& destination, const FidoAddress& address);

// A stored message, with the path it is to be written at.
using StoredCopy = std::pair<std::string, FidoMessage>;

// The numbered message files of MESSAGE_DIR, numbered on from the highest number in use.
class StoredFiles {
  public:
    // `messageDirectory` ends in a separator, or is empty when there is none. Files are found
    // and created through `resolver` when there is one; it outlives the object.
    StoredFiles(std::string messageDirectory, int lastNumber, platform::PathResolver* resolver);

    bool exist() const { return !directory_.empty(); }
    // Fatal, with the run's line, when no message number is left for another message.
    Status numberLeft() const;
    // The path of the next message, numbered now.
    std::string nextPath();
    // Writes `message` at `path`.
    Status write(FidoMessage& message, const std::string& path) const;

  private:
    const std::string directory_;
    int lastNumber_;
    platform::PathResolver* resolver_;
};

} // namespace driver
