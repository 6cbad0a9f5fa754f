// What the ways of delivering into the outbound share: the outbound as the settings give it,
// and the nodes a commit point writes for. A commit takes the busy flags of all its nodes, in
// one fixed order, before it writes for any, so that a node that stays busy ends the run
// before any other got its share and no node gets a file twice because another was busy; the
// order keeps two runs that share nodes from each waiting for a flag the other holds.
#pragma once

#include "driver/mail/netmail_message.h"
#include "driver/mail/outbound_node.h"
#include "driver/run/status.h"
#include "driver/run/warnings.h"
#include "driver/settings/settings.h"
#include "fido/fido_message.h"
#include "platform/entry_lookup.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace driver {

// What every node of a run shares, from the run's message (its origin and date) and the
// settings.
OutboundSetup outboundSetup(const FidoMessage& message, const RunSettings& settings);

class NodeCommit {
  public:
    // `setup`, `files` and `warnings` outlive the object.
    NodeCommit(const OutboundSetup& setup, StoredFiles& files, Warnings& warnings);

    // Addresses `message` to `destination` in the outbound's zone and sets `place` to the
    // node's place among those of the commit point, which it joins when it first comes up.
    // Fatal when a stored copy is due and no message number is left for it.
    Status address(FidoMessage& message, const Destination& destination, std::size_t& place);
    // The place of the node at `address` (zone filled in) among those of the commit point,
    // which it joins when it first comes up.
    std::size_t join(const FidoAddress& address);
    // The node at `place` gets a packet even when the run's way writes none, and stays open
    // after the commit, its busy flag held, until takeKeptNode lets it go.
    void keepWithPacket(std::size_t place);
    std::unique_ptr<OutboundNode> takeKeptNode() { return std::move(kept_); }

    // With MESSAGE_DIR, a stored copy of `message` for the node at `place`, numbered now and
    // written after the node's share; false when there is no MESSAGE_DIR.
    bool keepStoredCopy(std::size_t place, const FidoMessage& message);

    // Takes the busy flags of every node, then opens each node in the order they came up and
    // hands it, with its place, to `write`, then writes its stored copies; each flag goes once
    // its node is written. Fatal at the first node that cannot be opened or written; the nodes
    // before keep what they got. No node is waiting afterwards either way.
    Status commit(const std::function<Status(std::size_t, OutboundNode&)>& write);

  private:
    const OutboundSetup& setup_;
    StoredFiles& files_;
    Warnings& warnings_;
    std::vector<FidoAddress> nodes_;
    std::vector<std::vector<StoredCopy>> storedCopies_;  // by place
    std::unordered_map<std::string, std::size_t> index_; // by address text
    // Names found in the outbound's folders, for the nodes of one commit (and a kept node).
    platform::EntryFinder entries_;
    std::optional<std::size_t> keepPlace_;
    std::unique_ptr<OutboundNode> kept_;
    // What the run left in each node's packet, by address text.
    std::unordered_map<std::string, std::optional<PacketMemory>> packetMemory_;
};

} // namespace driver
