// The BinkleyTerm-style outbound as a run writes it: where a node's files are on disk (their
// names are the layout's, fido/outbound_layout.h), and OutboundNode, which adds to a node's
// packet and flow file.
#pragma once

#include "driver/run/status.h"
#include "driver/run/warnings.h"
#include "fido/fido_address.h"
#include "fido/fido_date.h"
#include "fido/outbound_layout.h"
#include "platform/busy_flag.h"
#include "platform/entry_lookup.h"
#include "platform/existing_file.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace driver {

using fido::Flavour;

// The flavour of the PRIORITY attribute bits: Hold beats Crash, neither is Normal.
Flavour flavourOf(std::uint16_t priorityBits);

using OutboundNames = fido::NodeNames;

// The names for `address` in an outbound whose own folder is called `outboundName` (as the
// host spells it) and holds zone `outboundZone`. A zone of 0 is the outbound's own. Numbers go
// in as their 16-bit words, in lower-case hex.
OutboundNames outboundNames(const std::string& outboundName, std::int16_t outboundZone,
                            const FidoAddress& address, Flavour flavour);

// `address` with its zone filled in: zone 0 becomes `outboundZone`.
FidoAddress withZone(const FidoAddress& address, std::int16_t outboundZone);

// zone:net/node, or zone:net/node.point for a point, as the run's lines name a destination.
std::string addressText(const FidoAddress& address);

// What every node of a run shares.
struct OutboundSetup {
    std::string directory; // host path of the outbound of `zone`
    std::int16_t zone = 0;
    Flavour flavour = Flavour::Normal;
    FidoAddress origin;   // zone filled in
    FidoDate date;        // the run's date stamp
    std::string password; // PACKET_PASSWORD
    // False when the run only hatches into a file echo: no packet is read or written.
    bool packets = true;
    unsigned secretTicMode = 0600; // of a TIC with a password (RunSettings::secretTicMode)
    std::chrono::milliseconds busyWait{0};
};

// The line that ends a run whose outbound could not be written.
Status outboundWriteFailed();
// The line that ends a run when another holds the busy flag of `destination` (zone filled in)
// for the whole wait.
Status outboundBusy(const FidoAddress& destination);
// The line that ends a run at a packet it cannot add to (host path `packetPath`).
Status damagedPacket(const std::string& packetPath);
// The line that ends a run at a file to hatch that is no longer the file whose CRC-32 its
// TICs carry (host path `hostPath`).
Status hatchedFileChanged(const std::string& hostPath);
// The line that ends a run at an outbound name where something other than a regular file
// stands (a link, a FIFO, a directory), which it never reads or changes.
Status notRegularFile(const std::string& hostPath);

// A busy flag this old is left over from a crash (a mailer holds one for a session, not for a
// day): a run removes it and goes on.
constexpr std::chrono::seconds kStaleBusyFlag(24 * 3600);

// Where one node's files are in the outbound: host paths, each name found in any case (else
// spelt as outboundNames spells it).
struct NodePlace {
    std::string directory; // the folder that holds the node's files
    // Folders on the way that are not there yet, outermost first (made by a run).
    std::vector<std::string> missingFolders;
    std::string packet;
    std::string flow;
    std::string busy;
    std::string aliases; // the node's folder of aliases (there or not)
};

enum class FolderUse {
    Make,     // a run: folders not there yet are made on the way
    LookOnly, // the check: nothing is made, they are listed in missingFolders
};

// The place of the files of `destination` (zone filled in). False when a folder on the way
// cannot be made (Make) or stands there as something that is no directory (either use).
// Names are found in any case through `entries`, which the nodes of one commit share.
bool findNodePlace(const OutboundSetup& setup, const FidoAddress& destination, FolderUse use,
                   NodePlace& place, platform::EntryFinder& entries);

// What a run remembers of a node's packet from one commit point to the next, so that a packet
// no one else has changed since is not read again: the run's writes into the outbound stay in
// proportion to what it adds.
struct PacketMemory {
    platform::FileIdentity identity; // as the run left the packet
    std::int64_t end = 0;            // just past its closing word
};

// One destination's share of a batch in the outbound: its folders found or made, its busy
// flag taken, its packet and flow file opened (never through a link) and checked, then both
// added to in place, so that they keep their owner, group and mode. The flag goes with the
// object.
class OutboundNode {
  public:
    // `setup`, `memory` and `warnings` outlive the node; `memory` is this node's from earlier
    // commit points of the run. A stale busy flag removed and an unfinished flow line cut are
    // warned of.
    // `entries` finds the node's names in the outbound's folders, for every node of the commit.
    OutboundNode(const OutboundSetup& setup, const FidoAddress& destination,
                 std::optional<PacketMemory>& memory, Warnings& warnings,
                 platform::EntryFinder& entries);

    // Finds (or makes) the node's folders, takes its busy flag and opens its packet and flow
    // file. Fatal when the flag stays busy, something other than a regular file stands at one
    // of the names, the packet is damaged or a file cannot be opened; nothing of the node has
    // been changed then.
    Status open();
    // The two halves of open, so that a commit takes the flags of all its nodes before it
    // opens a file of any: takeFlag finds (or makes) the folders and takes the flag, holding
    // no file open; openFiles then opens the packet and flow file.
    Status takeFlag();
    Status openFiles();

    // After open: the packet with `packedMessages` added (a new packet when there was none)
    // and the flow file with `flowLines` added. Each step leaves what a reader finds whole:
    // the packet's new messages go after its closing word first, where no tosser reads, then
    // the flow lines, and last the two bytes that turn the closing word into the first
    // message's start. On a failure both are as they were.
    Status add(const std::string& packedMessages, const std::string& flowLines);

    // After open: `flowLines` added to the flow file (a new one when there was none); on a
    // failure it is as it was. undoFlowLines takes them out again.
    Status addFlowLines(const std::string& flowLines);
    void undoFlowLines();

    // Messages held back: an announcement waits behind the packet's closing word, where no
    // tosser reads, until the files it names are logged. holdMessages writes `packedMessages`
    // there after open (of a node opened withPacket), with `heldList` and a footer that finds
    // it behind them, on stable storage; a node with no packet first gets one with no message.
    // What an earlier run held there becomes the packet's own first when `wasRecorded` says so
    // of its list (its run was stopped after logging the files); otherwise it is written over.
    Status holdMessages(const std::string& packedMessages, const std::string& heldList,
                        const std::function<bool(const std::string&)>& wasRecorded);
    // The held messages become the packet's: the closing word turns into the first one's
    // start, and the list goes.
    Status releaseHeld();
    // The held messages go; a packet made for them goes with them.
    void dropHeld();

    // The node gets a packet even when the run's way writes none (setup().packets).
    void withPacket() { packets_ = true; }

    // Where the node's files are, and what every node of the run shares.
    const NodePlace& place() const { return place_; }
    const OutboundSetup& setup() const { return setup_; }

  private:
    Status openPacket();
    Status openFlow();
    Status cutUnfinishedLine();
    bool addPacketTail(const std::string& packedMessages);
    bool closePacket(const std::string& packedMessages);
    void undoPacketTail();
    Status openEmptyPacket();
    bool settleEarlierHeld(const std::function<bool(const std::string&)>& wasRecorded);

    const OutboundSetup& setup_;
    const FidoAddress destination_; // zone filled in
    std::optional<PacketMemory>& memory_;
    Warnings& warnings_;
    platform::EntryFinder& entries_;
    NodePlace place_;
    std::optional<platform::BusyFlag> flag_;
    std::optional<platform::ExistingFile> packet_; // none when the node has no packet yet
    std::int64_t packetEnd_ = 0;
    std::optional<platform::ExistingFile> flow_; // none when the node has no flow file yet
    std::int64_t flowSize_ = 0;
    bool flowNeedsLineEnd_ = false;
    bool flowPublished_ = false;
    bool packets_ = false;
    std::string heldFirstWord_; // the first held message's type word
    std::int64_t heldEnd_ = 0;  // just past the held messages' closing word
    bool packetMadeForHeld_ = false;
};

} // namespace driver
