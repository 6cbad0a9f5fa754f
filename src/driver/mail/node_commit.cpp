/*
 * Collects the nodes and stored copies of a batch, then writes them together. Callers pass each
 * destination through address, which gives the place that keepStoredCopy and keepWithPacket take
 * and that commit hands to its callback. Commit empties the collected batch, while the packet
 * memory and name finder carry over to the next one.
 */
#include "driver/mail/node_commit.h"

#include "fido/attributes.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <tuple>

namespace driver {

OutboundSetup outboundSetup(const FidoMessage& message, const RunSettings& settings) {
    OutboundSetup setup;
    setup.directory = settings.outboundDirectory;
    setup.zone = settings.outboundZone;
    setup.flavour = flavourOf(settings.priority);
    setup.origin = withZone(message.getOrigin(), settings.outboundZone);
    setup.date = message.getDate();
    setup.password = settings.packetPassword;
    setup.packets = settings.fileArea.empty();
    setup.busyWait = settings.lockWait;
    setup.secretTicMode = settings.secretTicMode;
    return setup;
}

NodeCommit::NodeCommit(const OutboundSetup& setup, StoredFiles& files, Warnings& warnings)
    : setup_(setup), files_(files), warnings_(warnings) {}

Status NodeCommit::address(FidoMessage& message, const Destination& destination,
                           std::size_t& place) {
    const FidoAddress address = withZone(FidoAddress(destination.address.c_str()), setup_.zone);
    addressTo(message, destination, address);
    // Checked before the node joins, so a failure adds no node and leaves `place` unset;
    // keepStoredCopy takes its number without checking again.
    if (Status status = files_.numberLeft(); status.isFatal())
        return status;
    place = join(address);
    return Status::ok();
}

std::size_t NodeCommit::join(const FidoAddress& address) {
    // The size before the push is the new node's place: the first address gets 0, the next new one
    // 1, and a repeat gets its old place back. Both vectors grow together so that one place
    // indexes either.
    const auto [at, added] = index_.emplace(addressText(address), nodes_.size());
    if (added) {
        nodes_.push_back(address);
        storedCopies_.emplace_back();
    }
    return at->second;
}

void NodeCommit::keepWithPacket(std::size_t place) {
    keepPlace_ = place;
}

bool NodeCommit::keepStoredCopy(std::size_t place, const FidoMessage& message) {
    if (!files_.exist())
        return false;
    storedCopies_[place].emplace_back(files_.nextPath(), message);
    return true;
}

namespace {

// One fixed order of the nodes, the same for every run, in which their busy flags are taken.
bool flagOrder(const FidoAddress& a, const FidoAddress& b) {
    // Compared as unsigned words, so a point of -1 counts as 65535 and sorts after point 1.
    const auto key = [](const FidoAddress& address) {
        return std::make_tuple(static_cast<std::uint16_t>(address.getZone()),
                               static_cast<std::uint16_t>(address.getNet()),
                               static_cast<std::uint16_t>(address.getNode()),
                               static_cast<std::uint16_t>(address.getPoint()));
    };
    return key(a) < key(b);
}

} // namespace

Status NodeCommit::commit(const std::function<Status(std::size_t, OutboundNode&)>& write) {
    // The batch moves into locals and the members are cleared before anything can fail, so an
    // early return leaves no node behind for the next commit.
    const std::vector<FidoAddress> addresses = std::move(nodes_);
    std::vector<std::vector<StoredCopy>> storedCopies = std::move(storedCopies_);
    const std::optional<std::size_t> keepPlace = keepPlace_;
    nodes_.clear();
    storedCopies_.clear();
    index_.clear();
    keepPlace_.reset();
    // A node still kept from an earlier commit lets go of its busy flag here, or this run could
    // wait for its own flag.
    kept_.reset();
    std::vector<std::unique_ptr<OutboundNode>> nodes;
    nodes.reserve(addresses.size());
    // The commit's nodes share their folders: a folder read to find a name is read once.
    platform::EntryFinder& entries = entries_;
    entries.forget();
    for (const FidoAddress& address : addresses)
        nodes.push_back(std::make_unique<OutboundNode>(
            setup_, address, packetMemory_[addressText(address)], warnings_, entries));
    // Must precede openFiles, which decides there whether to open the packet.
    if (keepPlace)
        nodes[*keepPlace]->withPacket();
    // Sorts places, not nodes: 2:5/1 at place 0 and 2:4/9 at place 1 give the flag order 1, 0,
    // while writing still goes 0, 1.
    std::vector<std::size_t> flagged(addresses.size());
    std::iota(flagged.begin(), flagged.end(), std::size_t{0});
    std::sort(flagged.begin(), flagged.end(),
              [&](std::size_t a, std::size_t b) { return flagOrder(addresses[a], addresses[b]); });
    for (const std::size_t index : flagged) {
        if (Status status = nodes[index]->takeFlag(); status.isFatal())
            return status;
    }
    // What the flags' holders left while the run waited counts: the folders are read anew.
    entries.forget();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (Status status = nodes[i]->openFiles(); status.isFatal())
            return status;
        if (Status status = write(i, *nodes[i]); status.isFatal())
            return status;
        for (auto& [path, copy] : storedCopies[i]) {
            if (Status status = files_.write(copy, path); status.isFatal())
                return status;
        }
        // The kept node moves out with its flag, which makes the reset below do nothing for it;
        // any other node gives up its flag there.
        if (keepPlace == i)
            kept_ = std::move(nodes[i]);
        nodes[i].reset();
    }
    return Status::ok();
}

} // namespace driver
