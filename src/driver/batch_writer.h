// Writes each finished batch of files for every destination, in the order of the destination
// list: into the outbound when OUTBOUND_DIR is set (the message into the node's packet, the
// files into its flow file), and as a stored message file with the next message number when
// MESSAGE_DIR is set. With the outbound, a destination's share (and its stored copy) waits
// until the next commit point, so that each node's busy flag is taken and its packet and flow
// file added to once per commit point, not once per batch.
#pragma once

#include "driver/file_batch.h"
#include "driver/hatch.h"
#include "driver/outbound.h"
#include "driver/settings.h"
#include "driver/status.h"
#include "driver/warnings.h"
#include "fido/fido_message.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace driver {

// The message every batch starts from, made from the settings: the sender, the date stamp
// that every message of the run carries (taken now), the attribute bits and the PID line.
FidoMessage messageTemplate(const RunSettings& settings);

// The line that ends a run whose messages could not all be written, or made durable.
Status messageWriteFailed();

class BatchWriter {
  public:
    // `lastNumber` is the highest message number in use; `message`, `settings` and
    // `warnings` (what the outbound warns of) outlive the writer. The message holds the run's
    // shared fields already.
    // Stored messages are found and created through `resolver` when there is one.
    BatchWriter(FidoMessage& message, const RunSettings& settings, int lastNumber,
                Warnings& warnings, platform::PathResolver* resolver = nullptr);

    // Fatal when a destination cannot be written to or no message number is left; what was
    // written for the destinations before stays.
    Status write(const FileBatch& batch);

    // Whether the file may join a batch: when hatching into a file echo, the file is read for
    // its TIC now, and one that cannot be (or changes meanwhile) is refused with a warning.
    bool admit(const platform::DirectoryEntry& entry);

    // Bytes of messages and flow lines waiting for writeOutbound.
    std::size_t waitingOutboundBytes() const { return waitingBytes_; }
    // Takes the busy flags of every node that has something waiting, then adds what waits to
    // each node's packet and flow file and writes its stored copies, node by node in the
    // order the nodes first came up. Fatal when a node's busy flag stays held: no node gets
    // anything. Fatal when a node's packet is damaged or a file cannot be written: that node
    // gets nothing (or, when a stored copy fails, what was written before it), the nodes
    // before keep what they got. Nothing waits any more either way.
    Status writeOutbound();

  private:
    // One node's share of the batches since the last commit point.
    struct WaitingNode {
        FidoAddress address; // zone filled in
        std::string packedMessages;
        std::string flowLines;
        std::vector<WaitingTic> tics; // when hatching into a file echo
        // The stored copies, each with its path, numbered when their batch was written.
        std::vector<std::pair<std::string, FidoMessage>> storedCopies;
    };

    // The batch as the outbound takes it.
    struct OutboundBatch {
        std::string subject;   // the files' names, each followed by a blank
        std::string flowLines; // each file's full host path, CR LF
    };

    OutboundBatch outboundBatch(const FileBatch& batch) const;
    std::string packedMessage(const OutboundBatch& batch) const;
    Status writeFor(const Destination& destination, const OutboundBatch& batch,
                    const FileBatch& files);
    void keepForOutbound(const FidoAddress& address, const OutboundBatch& batch);
    void keepHatched(const FidoAddress& address, const Destination& destination,
                     const FileBatch& batch);
    WaitingNode& waitingNode(const FidoAddress& address);
    // With MESSAGE_DIR, the message's stored copy, of about `bytes`, waits with the node.
    void keepStoredCopy(WaitingNode& node, std::size_t bytes);
    Status writeStored();
    Status writeStored(FidoMessage& message, const std::string& path);
    Status writeWaitingNode(WaitingNode& waiting, OutboundNode& node);

    FidoMessage& message_;
    const std::vector<Destination>& destinations_;
    const std::string& messageDirectory_;
    int lastNumber_;
    Warnings& warnings_;
    platform::PathResolver* resolver_;
    std::optional<OutboundSetup> outbound_;
    std::string scanHostDirectory_; // ends in the host's separator; with the outbound only
    std::vector<WaitingNode> waiting_;
    std::unordered_map<std::string, std::size_t> waitingIndex_; // by address text
    // What the run left in each node's packet, by address text.
    std::unordered_map<std::string, std::optional<PacketMemory>> packetMemory_;
    std::size_t waitingBytes_ = 0;
    std::optional<Hatchery> hatchery_; // when hatching into a file echo
};

} // namespace driver
