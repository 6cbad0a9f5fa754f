// Netmail in the outbound: each batch's message goes into every destination's packet and its
// files into the node's flow file; a node's share waits until the next commit point, so that
// each node's busy flag is taken and its packet and flow file added to once per commit point,
// not once per batch. With MESSAGE_DIR each message also gets a stored copy, marked Sent: the
// sysop's record of what went out, written after its node's share.
#pragma once

#include "driver/mail/netmail_message.h"
#include "driver/mail/node_commit.h"
#include "driver/walk/delivery.h"

#include <string>
#include <vector>

namespace driver {

class OutboundDelivery final : public Delivery {
  public:
    // `message` (which holds the run's shared fields, and gets the outbound's origin and the
    // Sent bit here), `settings`, `files` and `warnings` outlive it.
    OutboundDelivery(FidoMessage& message, const RunSettings& settings, StoredFiles& files,
                     Warnings& warnings);

    // Fatal when no message number is left for a stored copy.
    Status take(const FileBatch& batch) override;
    std::size_t waitingBytes() const override { return waitingBytes_; }
    // Adds what waits to each node's packet and flow file and writes its stored copies.
    Status commit() override;

  private:
    // One node's share of the batches since the last commit point.
    struct Share {
        std::string packedMessages;
        std::string flowLines;
    };

    std::string packedMessage(const std::string& subject) const;

    FidoMessage& message_;
    const std::vector<Destination>& destinations_;
    const OutboundSetup setup_;
    const std::string scanHostDirectory_; // ends in the host's separator
    NodeCommit nodes_;
    std::vector<Share> shares_; // by the node's place in nodes_
    std::size_t waitingBytes_ = 0;
};

} // namespace driver
