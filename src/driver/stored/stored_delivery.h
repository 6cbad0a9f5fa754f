// Stored netmail: each batch becomes a stored message file with the next message number for
// every destination, in the order of the destination list, written as the batch is taken.
#pragma once

#include "driver/mail/netmail_message.h"
#include "driver/settings/settings.h"
#include "driver/walk/delivery.h"

#include <vector>

namespace driver {

class StoredDelivery final : public Delivery {
  public:
    // `message` (which holds the run's shared fields), `settings` and `files` outlive it.
    StoredDelivery(FidoMessage& message, const RunSettings& settings, StoredFiles& files);

    // Fatal when a message cannot be written or no number is left for it; the messages
    // written for the destinations before stay.
    Status take(const FileBatch& batch) override;

  private:
    FidoMessage& message_;
    const std::vector<Destination>& destinations_;
    StoredFiles& files_;
    std::vector<FidoAddress> addresses_; // of the destinations, in their order
};

} // namespace driver
