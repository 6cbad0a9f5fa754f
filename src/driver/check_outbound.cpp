/*
 * Foretells, without changing the outbound, how a run would fare at a destination's node. slotFor
 * fills in the zone, and the first request for an address makes look find the node's paths, test
 * that its folder takes new files, report a busy flag and read the packet and flow file. The
 * result is kept in `nodes_`, so later requests for that address give the same slot and status and
 * read nothing again.
 */
#include "driver/check_outbound.h"

#include "driver/lock_wait.h"
#include "fido/packet_header.h"
#include "platform/busy_flag.h"
#include "platform/path_access.h"
#include "platform/whole_file.h"

#include <algorithm>

namespace driver {

namespace {

// 119 gives "119 seconds", 120 gives "2 minutes" and 7200 gives "2 hours", each rounded down. A
// flag dated in the future has a negative age and counts as 0.
std::string ageText(std::chrono::seconds age) {
    const long long seconds = std::max<long long>(age.count(), 0);
    if (seconds < 120)
        return std::to_string(seconds) + " seconds";
    if (seconds < 120 * 60)
        return std::to_string(seconds / 60) + " minutes";
    return std::to_string(seconds / 3600) + " hours";
}

// A run makes its busy flag in the node's folder, or first makes the missing folders in the
// outermost one's parent.
bool takesNewEntries(const NodePlace& place) {
    if (!place.missingFolders.empty())
        return platform::pathAccess(place.missingFolders.front()).parentTakesNewFiles;
    const platform::PathAccess folder = platform::pathAccess(place.directory);
    return folder.kind == platform::PathAccess::Kind::Directory && folder.writable &&
           folder.searchable;
}

} // namespace

OutboundLook::OutboundLook(const RunSettings& settings, std::vector<std::string>& warnings)
    : warnings_(warnings) {
    setup_.directory = settings.outboundDirectory;
    setup_.zone = settings.outboundZone;
    setup_.flavour = flavourOf(settings.priority);
}

Status OutboundLook::slotFor(const Destination& destination, OutboundSlot& slot) {
    // Keyed as the run keys the nodes of a commit point.
    const FidoAddress address = withZone(FidoAddress(destination.address.c_str()), setup_.zone);
    // The zone is filled in first, so an address written with and without the default zone shares
    // one entry.
    const std::string key = addressText(address);
    auto at = nodes_.find(key);
    if (at == nodes_.end())
        at = nodes_.emplace(key, look(address)).first;
    // The slot is handed over even with a fatal status, filled in as far as look got.
    slot = at->second.slot;
    return at->second.status;
}

// What OutboundNode::open meets, in its order, without making a folder or taking the flag.
OutboundLook::Node OutboundLook::look(const FidoAddress& destination) {
    Node node;
    node.slot.destination = addressText(destination);
    NodePlace place;
    if (!findNodePlace(setup_, destination, FolderUse::LookOnly, place)) {
        node.status = outboundWriteFailed();
        return node;
    }
    node.slot.packet = place.packet;
    node.slot.flow = place.flow;
    node.slot.newFolders = place.missingFolders;
    if (!takesNewEntries(place)) {
        node.status = outboundWriteFailed();
        return node;
    }
    // In a folder that does not exist yet there is no flag, packet or flow file to meet, so both
    // files stay marked as new.
    if (!place.missingFolders.empty())
        return node;
    warnOfBusyFlag(place, destination);

    std::string bytes;
    // A packet that is not there is no error; one that cannot be read or is unsound is fatal, and
    // the flow file is then left unread.
    const platform::WholeRead packet = platform::readWholeFile(place.packet, bytes);
    node.slot.packetExists = packet == platform::WholeRead::Read;
    if (packet == platform::WholeRead::Failed)
        node.status = outboundWriteFailed();
    else if (node.slot.packetExists && !fido::isSoundPacket(bytes))
        node.status = damagedPacket(place.packet);
    if (node.status.isFatal())
        return node;
    const platform::WholeRead flow = platform::readWholeFile(place.flow, bytes);
    node.slot.flowExists = flow == platform::WholeRead::Read;
    if (flow == platform::WholeRead::Failed)
        node.status = outboundWriteFailed();
    return node;
}

void OutboundLook::warnOfBusyFlag(const NodePlace& place, const FidoAddress& destination) {
    const std::optional<std::chrono::seconds> age = platform::flagAge(place.busy);
    if (!age)
        return;
    std::string warning = "Busy flag " + place.busy + " for " + addressText(destination) + " is " +
                          ageText(*age) + " old: ";
    // Only an age beyond the limit is stale; a flag exactly at it is still waited for.
    if (*age > kStaleBusyFlag) {
        warning += "a run would remove it as stale (older than a day) and go on";
    } else {
        const long long wait = std::chrono::duration_cast<std::chrono::seconds>(lockWait()).count();
        warning += "a run would wait for it (" + std::to_string(wait) +
                   " seconds at most, TALVEN_LOCK_WAIT), then end with \"" +
                   outboundBusy(destination).line() + "\" while it stays";
    }
    if (std::find(warnings_.begin(), warnings_.end(), warning) == warnings_.end())
        warnings_.push_back(warning);
}

} // namespace driver
