/*
 * Works out where a destination's mail waits in the outbound and adds messages and file lines to
 * it while a busy flag is held. An address and a flavour first become bare names, which are then
 * matched against the disk to give full paths. OutboundNode::open makes the folders, takes the
 * flag and reads the packet and flow file into memory; add builds new versions from those copies
 * and replaces the files. So open has to succeed before add, which does not read the disk again.
 */
#include "driver/outbound.h"

#include "fido/fido_message.h"
#include "fido/packet_header.h"
#include "platform/console.h"
#include "platform/entry_lookup.h"
#include "platform/host_fs.h"
#include "platform/whole_file.h"

#include <cstdio>

namespace driver {

namespace {

std::string hex(std::int16_t number, int digits) {
    // Going through the unsigned 16-bit type keeps a negative number from being sign-extended: -1
    // with 4 digits gives `ffff`, not `ffffffff`. `digits` is a minimum width, so 4096 with 3
    // digits still gives `1000`.
    char text[9];
    std::snprintf(text, sizeof text, "%0*x", digits,
                  static_cast<unsigned>(static_cast<std::uint16_t>(number)));
    return text;
}

} // namespace

Flavour flavourOf(std::uint16_t priorityBits) {
    if (priorityBits & FidoMessage::kHoldForPickup)
        return Flavour::Hold;
    if (priorityBits & FidoMessage::kCrash)
        return Flavour::Crash;
    return Flavour::Normal;
}

FidoAddress withZone(const FidoAddress& address, std::int16_t outboundZone) {
    return FidoAddress(address.getZone() == 0 ? outboundZone : address.getZone(), address.getNet(),
                       address.getNode(), address.getPoint());
}

// In an outbound `outb` of zone 2, the address 3:250/1.7 with Normal flavour gives zone folder
// `outb.003`, point folder `00fa0001.pnt`, and the files `00000007.out`, `00000007.flo` and
// `00000007.bsy`.
OutboundNames outboundNames(const std::string& outboundName, std::int16_t outboundZone,
                            const FidoAddress& address, Flavour flavour) {
    // Both tables are indexed by the value of Flavour, so their order must follow its enumerators:
    // Normal, Crash, Hold.
    static const char* const kPacketExtensions[] = {".out", ".cut", ".hut"};
    static const char* const kFlowExtensions[] = {".flo", ".clo", ".hlo"};
    const FidoAddress full = withZone(address, outboundZone);
    OutboundNames names;
    if (full.getZone() != outboundZone)
        names.zoneFolder = outboundName + "." + hex(full.getZone(), 3);
    const std::string node = hex(full.getNet(), 4) + hex(full.getNode(), 4);
    if (full.getPoint() != 0) {
        names.pointFolder = node + ".pnt";
        // The point folder already carries net and node, so the first half of a point's stem is
        // zero.
        names.stem = hex(0, 4) + hex(full.getPoint(), 4);
    } else {
        names.stem = node;
    }
    const int index = static_cast<int>(flavour);
    names.packet = names.stem + kPacketExtensions[index];
    names.flow = names.stem + kFlowExtensions[index];
    // The busy name has no flavour in it: one flag covers the node's packets and flow files of all
    // flavours.
    names.busy = names.stem + ".bsy";
    return names;
}

std::string addressText(const FidoAddress& address) {
    std::string text = std::to_string(address.getZone()) + ":" + std::to_string(address.getNet()) +
                       "/" + std::to_string(address.getNode());
    if (address.getPoint() != 0)
        text += "." + std::to_string(address.getPoint());
    return text;
}

namespace {

// The entry of that name in any case (the first in byte order), else the name as given.
std::string entryPath(const std::string& directory, const std::string& name) {
    std::string found;
    return platform::joinHostPath(directory,
                                  platform::findEntry(directory, name, found) ? found : name);
}

// Moves `directory` into its folder `name`, found in any case, else made (or, looking only,
// noted as missing) in this one.
bool enterFolder(std::string& directory, const std::string& name, FolderUse use,
                 std::vector<std::string>& missingFolders) {
    std::string found;
    const bool exists = platform::findEntry(directory, name, found);
    // When just looking, a missing folder still becomes the current path, so the walk goes on
    // below it and the caller learns the path it would have.
    directory = platform::joinHostPath(directory, exists ? found : name);
    if (use == FolderUse::Make)
        return platform::makeDirectory(directory);
    if (!exists)
        missingFolders.push_back(directory);
    // A missing folder counts as success here; what fails is an entry of that name that is not a
    // directory.
    return !exists || platform::isHostDirectory(directory);
}

} // namespace

bool findNodePlace(const OutboundSetup& setup, const FidoAddress& destination, FolderUse use,
                   NodePlace& place) {
    const OutboundNames names = outboundNames(platform::hostNameOf(setup.directory), setup.zone,
                                              destination, setup.flavour);
    // Starting afresh keeps missing folders noted by an earlier call out of this result.
    place = NodePlace();
    std::string directory = setup.directory;
    if (!names.zoneFolder.empty()) {
        // Another zone's folder lies beside the outbound, not in it, so the search starts from the
        // parent.
        directory = platform::hostDirectoryOf(directory);
        if (!enterFolder(directory, names.zoneFolder, use, place.missingFolders))
            return false;
    }
    if (!names.pointFolder.empty() &&
        !enterFolder(directory, names.pointFolder, use, place.missingFolders))
        return false;
    place.directory = directory;
    place.packet = entryPath(directory, names.packet);
    place.flow = entryPath(directory, names.flow);
    place.busy = entryPath(directory, names.busy);
    return true;
}

Status outboundWriteFailed() {
    return Status::fatal(
        "Error writing outbound. Check the OUTBOUND_DIR entry in the configuration file.");
}

Status outboundBusy(const FidoAddress& destination) {
    return Status::fatal("Outbound busy for " + addressText(destination) + ". Aborting...");
}

Status damagedPacket(const std::string& packetPath) {
    return Status::fatal("Damaged packet " + packetPath + " left alone");
}

OutboundNode::OutboundNode(const OutboundSetup& setup, const FidoAddress& destination)
    : setup_(setup), destination_(withZone(destination, setup.zone)) {}

Status OutboundNode::open() {
    if (!findNodePlace(setup_, destination_, FolderUse::Make, place_))
        return outboundWriteFailed();
    // The flag is a member, so it outlasts this call and still covers the add that follows. Both
    // files are read after it is held, since its previous holder may have changed them.
    flag_.emplace(place_.busy, setup_.busyWait, kStaleBusyFlag);
    if (flag_->removedStale())
        platform::consoleLine("Removed stale busy flag " + place_.busy);
    if (flag_->outcome() == platform::BusyFlag::Outcome::Busy)
        return outboundBusy(destination_);
    if (flag_->outcome() != platform::BusyFlag::Outcome::Held)
        return outboundWriteFailed();

    // The flag's holder may have left the files in another case while the run waited: their
    // names count as they are now that the flag is this run's.
    const OutboundNames names = outboundNames(platform::hostNameOf(setup_.directory), setup_.zone,
                                              destination_, setup_.flavour);
    place_.packet = entryPath(place_.directory, names.packet);
    place_.flow = entryPath(place_.directory, names.flow);

    std::string packet;
    const platform::WholeRead packetRead = platform::readWholeFile(place_.packet, packet);
    // An outcome that is neither Failed nor Read leaves packet_ unset, and add then begins a
    // packet with a new header.
    if (packetRead == platform::WholeRead::Failed)
        return outboundWriteFailed();
    if (packetRead == platform::WholeRead::Read) {
        // The check has to come before the packet is kept, because add cuts off its last two bytes
        // without looking at them.
        if (!fido::isSoundPacket(packet))
            return damagedPacket(place_.packet);
        packet_ = std::move(packet);
    }
    if (platform::readWholeFile(place_.flow, flow_) == platform::WholeRead::Failed)
        return outboundWriteFailed();
    return Status::ok();
}

// An existing packet loses its closing word to the message; a flow file's last line gets its
// line end first, should an editor have left it without one. Both new versions are written
// before either is put in place, so that a node whose flow file cannot be written does not get
// a message whose files are not on their way.
Status OutboundNode::add(const std::string& packedMessage, const std::string& flowLines) {
    // With a 100-byte packet and a 40-byte message, 98 bytes are kept, the message follows and the
    // two-byte end is put back, making 140.
    std::string packet =
        packet_ ? packet_->substr(0, packet_->size() - 2)
                : fido::packetHeader(setup_.origin, destination_, setup_.date, setup_.password);
    packet += packedMessage;
    packet += fido::packetEnd();
    std::string flow = flow_;
    // Without this, a last line `a.zip` and a new line `b.zip` would run together as `a.zipb.zip`.
    // An empty flow file gets no blank first line.
    if (!flow.empty() && flow.back() != '\n')
        flow += "\r\n";
    flow += flowLines;

    platform::Replacement newPacket(place_.packet, packet);
    platform::Replacement newFlow(place_.flow, flow);
    // The order of the tests matters: publish is reached when both replacements are ready, so a
    // failure to prepare either leaves both files as they were.
    if (!newPacket.isReady() || !newFlow.isReady() || !newPacket.publish())
        return outboundWriteFailed();
    // The copy in memory follows the disk as soon as the packet is in place, before the flow file
    // is tried. A further add on this node then builds on what was published.
    packet_ = std::move(packet);
    if (!newFlow.publish())
        return outboundWriteFailed();
    flow_ = std::move(flow);
    return Status::ok();
}

} // namespace driver
