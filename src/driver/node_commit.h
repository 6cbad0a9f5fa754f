// What the ways of delivering into the outbound share: the outbound as the settings give it,
// and the nodes a commit point writes for. A commit takes the busy flags of all its nodes, in
// one fixed order, before it writes for any, so that a node that stays busy ends the run
// before any other got its share and no node gets a file twice because another was busy; the
// order keeps two runs that share nodes from each waiting for a flag the other holds.
#pragma once

#include "driver/outbound.h"
#include "driver/settings.h"
#include "driver/status.h"
#include "driver/warnings.h"
#include "fido/fido_message.h"

#include <cstddef>
#include <functional>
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
    // `setup` and `warnings` outlive the object.
    NodeCommit(const OutboundSetup& setup, Warnings& warnings);

    // The place of the node at `address` (zone filled in) among those of the commit point,
    // which it joins when it first comes up.
    std::size_t node(const FidoAddress& address);
    bool empty() const { return nodes_.empty(); }

    // Takes the busy flags of every node, then opens each node in the order they came up and
    // hands it, with its place, to `write`; each flag goes once its node is written. Fatal at
    // the first node that cannot be opened or written; the nodes before keep what they got.
    // No node is waiting afterwards either way.
    Status commit(const std::function<Status(std::size_t, OutboundNode&)>& write);

  private:
    const OutboundSetup& setup_;
    Warnings& warnings_;
    std::vector<FidoAddress> nodes_;
    std::unordered_map<std::string, std::size_t> index_; // by address text
    // What the run left in each node's packet, by address text.
    std::unordered_map<std::string, std::optional<PacketMemory>> packetMemory_;
};

} // namespace driver
