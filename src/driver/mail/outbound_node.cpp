#include "driver/mail/outbound_node.h"

#include "driver/mail/held_tail.h"
#include "driver/settings/setting_table.h"
#include "fido/attributes.h"
#include "fido/fido_message.h"
#include "fido/packet_header.h"
#include "platform/entry_lookup.h"
#include "platform/host_fs.h"
#include "platform/new_file.h"
#include "platform/stat_facts.h"
#include "text/ascii.h"

#include <cstdio>
#include <set>

namespace driver {

Flavour flavourOf(std::uint16_t priorityBits) {
    if (priorityBits & fido::attribute::kHoldForPickup)
        return Flavour::Hold;
    if (priorityBits & fido::attribute::kCrash)
        return Flavour::Crash;
    return Flavour::Normal;
}

FidoAddress withZone(const FidoAddress& address, std::int16_t outboundZone) {
    return FidoAddress(address.getZone() == 0 ? outboundZone : address.getZone(), address.getNet(),
                       address.getNode(), address.getPoint());
}

OutboundNames outboundNames(const std::string& outboundName, std::int16_t outboundZone,
                            const FidoAddress& address, Flavour flavour) {
    const FidoAddress full = withZone(address, outboundZone);
    const auto word = [](std::int16_t number) { return static_cast<std::uint16_t>(number); };
    return fido::nodeNames(outboundName, word(outboundZone), word(full.getZone()),
                           word(full.getNet()), word(full.getNode()), word(full.getPoint()),
                           flavour);
}

std::string addressText(const FidoAddress& address) {
    return fido::fourDimensional(address);
}

namespace {

// The entry of that name in any case (the first in byte order), else the name as given.
std::string entryPath(const std::string& directory, const std::string& name,
                      platform::EntryFinder& entries) {
    std::string found;
    return platform::joinHostPath(directory, entries.find(directory, name, found) ? found : name);
}

// Moves `directory` into its folder `name`, found in any case, else made (or, looking only,
// noted as missing) in this one.
bool enterFolder(std::string& directory, const std::string& name, FolderUse use,
                 std::vector<std::string>& missingFolders, platform::EntryFinder& entries) {
    std::string found;
    const bool exists = entries.find(directory, name, found);
    directory = platform::joinHostPath(directory, exists ? found : name);
    if (use == FolderUse::Make)
        return platform::makeDirectory(directory);
    if (!exists)
        missingFolders.push_back(directory);
    return !exists || platform::isHostDirectory(directory);
}

} // namespace

bool findNodePlace(const OutboundSetup& setup, const FidoAddress& destination, FolderUse use,
                   NodePlace& place, platform::EntryFinder& entries) {
    const OutboundNames names = outboundNames(platform::hostNameOf(setup.directory), setup.zone,
                                              destination, setup.flavour);
    place = NodePlace();
    std::string directory = setup.directory;
    if (!names.zoneFolder.empty()) {
        directory = platform::hostDirectoryOf(directory);
        if (!enterFolder(directory, names.zoneFolder, use, place.missingFolders, entries))
            return false;
    }
    if (!names.pointFolder.empty() &&
        !enterFolder(directory, names.pointFolder, use, place.missingFolders, entries))
        return false;
    place.directory = directory;
    place.packet = entryPath(directory, names.packet, entries);
    place.flow = entryPath(directory, names.flow, entries);
    place.busy = entryPath(directory, names.busy, entries);
    place.aliases = entryPath(directory, names.aliases, entries);
    return true;
}

Status outboundWriteFailed() {
    return Status::fatal(("Error writing outbound. Check the " + settingKey(Setting::OutboundDir) +
                          " entry in the configuration file."));
}

Status outboundBusy(const FidoAddress& destination) {
    return Status::fatal("Outbound busy for " + addressText(destination) + ". Aborting...");
}

Status damagedPacket(const std::string& packetPath) {
    return Status::fatal("Damaged packet " + packetPath + " left alone");
}

Status hatchedFileChanged(const std::string& hostPath) {
    return Status::fatal("File " + hostPath + " changed before it was hatched. Aborting...");
}

Status notRegularFile(const std::string& hostPath) {
    return Status::fatal("Outbound file " + hostPath + " is not a regular file. Aborting...");
}

OutboundNode::OutboundNode(const OutboundSetup& setup, const FidoAddress& destination,
                           std::optional<PacketMemory>& memory, Warnings& warnings,
                           platform::EntryFinder& entries)
    : setup_(setup), destination_(withZone(destination, setup.zone)), memory_(memory),
      warnings_(warnings), entries_(entries) {}

Status OutboundNode::open() {
    if (Status status = takeFlag(); status.isFatal())
        return status;
    return openFiles();
}

Status OutboundNode::takeFlag() {
    if (!findNodePlace(setup_, destination_, FolderUse::Make, place_, entries_))
        return outboundWriteFailed();
    flag_.emplace(place_.busy, setup_.busyWait, kStaleBusyFlag);
    if (flag_->removedStale())
        warnings_.warn("Removed stale busy flag " + place_.busy);
    switch (flag_->outcome()) {
    case platform::BusyFlag::Outcome::Held:
        break;
    case platform::BusyFlag::Outcome::Busy:
        return outboundBusy(destination_);
    case platform::BusyFlag::Outcome::NotRegular:
        return notRegularFile(place_.busy);
    case platform::BusyFlag::Outcome::Stopped:
        return stoppedBySignal();
    default:
        return outboundWriteFailed();
    }
    return Status::ok();
}

Status OutboundNode::openFiles() {
    // The flag's holder may have left the files in another case while the run waited: their
    // names count as they are now that the flag is this run's (the commit has the finder
    // read its folders again once every flag is taken).
    const OutboundNames names = outboundNames(platform::hostNameOf(setup_.directory), setup_.zone,
                                              destination_, setup_.flavour);
    place_.packet = entryPath(place_.directory, names.packet, entries_);
    place_.flow = entryPath(place_.directory, names.flow, entries_);
    if (setup_.packets || packets_) {
        if (Status status = openPacket(); status.isFatal())
            return status;
    }
    return openFlow();
}

namespace {

using platform::ExistingFile;

// Opens the regular file at `hostPath` for adding to, or leaves `file` empty when nothing
// stands there; fatal for anything else.
Status openToAdd(std::optional<ExistingFile>& file, const std::string& hostPath) {
    file.emplace(hostPath, ExistingFile::Access::ReadWrite);
    switch (file->state()) {
    case ExistingFile::State::Regular:
        return Status::ok();
    case ExistingFile::State::Missing:
        file.reset();
        return Status::ok();
    case ExistingFile::State::NotRegular:
        return notRegularFile(hostPath);
    default:
        return outboundWriteFailed();
    }
}

} // namespace

// A packet the run left at its last commit point, unchanged since, ends where the run left
// it; any other is read once to find its closing word.
Status OutboundNode::openPacket() {
    if (Status status = openToAdd(packet_, place_.packet); status.isFatal() || !packet_)
        return status;
    platform::FileIdentity identity;
    if (!packet_->identity(identity))
        return outboundWriteFailed();
    if (memory_ && memory_->identity == identity) {
        packetEnd_ = memory_->end;
        return Status::ok();
    }
    std::string bytes;
    if (!packet_->read(bytes))
        return outboundWriteFailed();
    const std::optional<std::size_t> end = fido::closingWordEnd(bytes);
    if (!end)
        return damagedPacket(place_.packet);
    packetEnd_ = static_cast<std::int64_t>(*end);
    return Status::ok();
}

Status OutboundNode::openFlow() {
    if (Status status = openToAdd(flow_, place_.flow); status.isFatal() || !flow_)
        return status;
    flowSize_ = flow_->size();
    if (flowSize_ < 0)
        return outboundWriteFailed();
    char last = '\n';
    if (flowSize_ > 0 && !flow_->readByte(flowSize_ - 1, last))
        return outboundWriteFailed();
    // An editor may have left the last line without its end; after a run that was killed
    // while it held the flag, such a line is one it did not finish, a path cut short that
    // could name another file, and it goes.
    flowNeedsLineEnd_ = last != '\n';
    if (flowNeedsLineEnd_ && flag_->removedStale())
        return cutUnfinishedLine();
    return Status::ok();
}

Status OutboundNode::cutUnfinishedLine() {
    std::string bytes;
    if (!flow_->read(bytes))
        return outboundWriteFailed();
    const std::size_t lineFeed = bytes.rfind('\n');
    const std::int64_t kept =
        lineFeed == std::string::npos ? 0 : static_cast<std::int64_t>(lineFeed + 1);
    if (!flow_->truncate(kept))
        return outboundWriteFailed();
    warnings_.warn("Removed unfinished line " + bytes.substr(static_cast<std::size_t>(kept)) +
                   " from flow file " + place_.flow);
    flowSize_ = kept;
    flowNeedsLineEnd_ = false;
    return Status::ok();
}

Status OutboundNode::add(const std::string& packedMessages, const std::string& flowLines) {
    if (!addPacketTail(packedMessages)) {
        undoPacketTail();
        return outboundWriteFailed();
    }
    if (Status status = addFlowLines(flowLines); status.isFatal()) {
        undoPacketTail();
        return status;
    }
    if (!closePacket(packedMessages)) {
        undoFlowLines();
        undoPacketTail();
        return outboundWriteFailed();
    }
    return Status::ok();
}

// The messages after the first one's type word, and a new closing word, go after the
// packet's closing word (over whatever a cut append left there), and reach stable storage
// before that word becomes a message's start, so that not even a power loss can leave the
// packet ending in the middle of a message.
bool OutboundNode::addPacketTail(const std::string& packedMessages) {
    if (!packet_)
        return true;
    const std::string tail = packedMessages.substr(2) + fido::packetEnd();
    return packet_->writeAt(packetEnd_, tail) &&
           packet_->truncate(packetEnd_ + static_cast<std::int64_t>(tail.size())) &&
           packet_->sync();
}

Status OutboundNode::addFlowLines(const std::string& flowLines) {
    if (flow_) {
        const std::string lines = (flowNeedsLineEnd_ ? "\r\n" : "") + flowLines;
        if (flow_->writeAt(flowSize_, lines))
            return Status::ok();
        undoFlowLines();
        return outboundWriteFailed();
    }
    platform::NewFileDraft draft;
    if (!platform::startNewFile(place_.flow, draft))
        return outboundWriteFailed();
    flowPublished_ =
        platform::publishNewFile(draft, place_.flow, flowLines) == platform::Publication::Published;
    return flowPublished_ ? Status::ok() : outboundWriteFailed();
}

// A new packet is published whole, on stable storage before it has its name.
bool OutboundNode::closePacket(const std::string& packedMessages) {
    if (!packet_) {
        const std::string packet =
            fido::packetHeader(setup_.origin, destination_, setup_.date, setup_.password) +
            packedMessages + fido::packetEnd();
        platform::NewFileDraft draft;
        return platform::startNewFile(place_.packet, draft) &&
               platform::publishNewFile(draft, place_.packet, packet,
                                        platform::Durability::BeforeName) ==
                   platform::Publication::Published;
    }
    if (!packet_->writeAt(packetEnd_ - 2, packedMessages.substr(0, 2)))
        return false;
    platform::FileIdentity identity;
    if (packet_->identity(identity))
        memory_ =
            PacketMemory{identity, packetEnd_ + static_cast<std::int64_t>(packedMessages.size())};
    else
        memory_.reset();
    return true;
}

void OutboundNode::undoFlowLines() {
    if (flow_)
        flow_->truncate(flowSize_);
    else if (flowPublished_)
        platform::removeFile(place_.flow);
}

void OutboundNode::undoPacketTail() {
    if (packet_)
        packet_->truncate(packetEnd_);
}

Status OutboundNode::openEmptyPacket() {
    const std::string packet =
        fido::packetHeader(setup_.origin, destination_, setup_.date, setup_.password) +
        fido::packetEnd();
    platform::NewFileDraft draft;
    if (!platform::startNewFile(place_.packet, draft) ||
        platform::publishNewFile(draft, place_.packet, packet, platform::Durability::BeforeName) !=
            platform::Publication::Published)
        return outboundWriteFailed();
    packetMadeForHeld_ = true;
    if (Status status = openToAdd(packet_, place_.packet); status.isFatal())
        return status;
    if (!packet_)
        return outboundWriteFailed();
    packetEnd_ = static_cast<std::int64_t>(packet.size());
    return Status::ok();
}

// Held messages an earlier run left behind the closing word are released when their files
// were logged; false when the packet cannot be read or written.
bool OutboundNode::settleEarlierHeld(const std::function<bool(const std::string&)>& wasRecorded) {
    if (packet_->size() <= packetEnd_)
        return true;
    std::string bytes;
    if (!packet_->read(bytes))
        return false;
    const std::optional<HeldTail> held = findHeldTail(bytes, static_cast<std::size_t>(packetEnd_));
    if (!held || !wasRecorded(held->list))
        return true;
    if (!packet_->writeAt(packetEnd_ - 2, packedTypeWord()) ||
        !packet_->truncate(static_cast<std::int64_t>(held->messagesEnd)) || !packet_->sync())
        return false;
    packetEnd_ = static_cast<std::int64_t>(held->messagesEnd);
    return true;
}

Status OutboundNode::holdMessages(const std::string& packedMessages, const std::string& heldList,
                                  const std::function<bool(const std::string&)>& wasRecorded) {
    if (!packet_) {
        if (Status status = openEmptyPacket(); status.isFatal())
            return status;
    } else if (!settleEarlierHeld(wasRecorded)) {
        return outboundWriteFailed();
    }
    const std::string tail = heldTail(packedMessages, heldList);
    if (!packet_->writeAt(packetEnd_, tail) ||
        !packet_->truncate(packetEnd_ + static_cast<std::int64_t>(tail.size())) ||
        !packet_->sync()) {
        undoPacketTail();
        return outboundWriteFailed();
    }
    heldFirstWord_ = packedMessages.substr(0, 2);
    heldEnd_ = packetEnd_ + static_cast<std::int64_t>(packedMessages.size());
    return Status::ok();
}

Status OutboundNode::releaseHeld() {
    if (heldFirstWord_.empty())
        return Status::ok();
    if (!packet_->writeAt(packetEnd_ - 2, heldFirstWord_) || !packet_->truncate(heldEnd_) ||
        !packet_->sync())
        return outboundWriteFailed();
    heldFirstWord_.clear();
    packetEnd_ = heldEnd_;
    platform::FileIdentity identity;
    if (packet_->identity(identity))
        memory_ = PacketMemory{identity, packetEnd_};
    else
        memory_.reset();
    return Status::ok();
}

void OutboundNode::dropHeld() {
    if (heldFirstWord_.empty())
        return;
    heldFirstWord_.clear();
    undoPacketTail();
    if (packetMadeForHeld_) {
        packet_.reset();
        platform::removeFile(place_.packet);
    }
}

} // namespace driver
