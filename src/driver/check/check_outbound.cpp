/*
 * Predicts what a run would meet in the outbound for a destination. The constructor turns the
 * settings into setup_; slotFor and announcementSlot then both go through look, which finds the
 * node's place, tests whether its folder takes new entries, and looks at the busy flag, the packet
 * and the flow file in that order. The first fatal status ends the look, and the slot keeps what
 * was filled in so far. slotFor remembers its results by address in nodes_, while busy flags that
 * a run would remove or wait for only add to warnings_.
 */
#include "driver/check/check_outbound.h"

#include "driver/file_echo/tic_counter.h"
#include "fido/packet_header.h"
#include "platform/busy_flag.h"
#include "platform/existing_file.h"
#include "platform/path_access.h"

#include <algorithm>

namespace driver {

namespace {

std::string ageText(std::chrono::seconds age) {
    // A flag dated ahead of the clock gives a negative age, which is shown as 0 seconds.
    const long long seconds = std::max<long long>(age.count(), 0);
    if (seconds < 120)
        return std::to_string(seconds) + " seconds";
    // Each unit starts at two of its own and division rounds down: 119 stays "119 seconds", 120
    // becomes "2 minutes", 7199 "119 minutes" and 7200 "2 hours".
    if (seconds < 120 * 60)
        return std::to_string(seconds / 60) + " minutes";
    return std::to_string(seconds / 3600) + " hours";
}

// A run makes its busy flag in the node's folder, or first makes the missing folders in the
// outermost one's parent.
bool takesNewEntries(const NodePlace& place) {
    // front() is the outermost missing folder, so its parent is the one place where permissions
    // can be tested already.
    if (!place.missingFolders.empty())
        return platform::pathAccess(place.missingFolders.front()).parentTakesNewFiles;
    const platform::PathAccess folder = platform::pathAccess(place.directory);
    // Making a file in a POSIX folder takes both write and search permission, so writable alone
    // would not do.
    return folder.kind == platform::PathAccess::Kind::Directory && folder.writable &&
           folder.searchable;
}

} // namespace

OutboundLook::OutboundLook(const RunSettings& settings, std::vector<std::string>& warnings)
    : warnings_(warnings) {
    setup_.busyWait = settings.lockWait;
    setup_.directory = settings.outboundDirectory;
    setup_.zone = settings.outboundZone;
    setup_.flavour = flavourOf(settings.priority);
    // Without a file area the run writes packets; with one it is a hatch, and look then checks the
    // TIC counter instead of a packet.
    setup_.packets = settings.fileArea.empty();
}

Status OutboundLook::slotFor(const Destination& destination, OutboundSlot& slot) {
    // Keyed as the run keys the nodes of a commit point.
    const FidoAddress address = withZone(FidoAddress(destination.address.c_str()), setup_.zone);
    const std::string key = addressText(address);
    auto at = nodes_.find(key);
    // Each address is looked at once; a destination that comes up again gets the same slot and
    // status, a fatal one included.
    if (at == nodes_.end())
        at = nodes_.emplace(key, look(address, setup_.packets)).first;
    slot = at->second.slot;
    return at->second.status;
}

Status OutboundLook::announcementSlot(const FidoAddress& uplink, OutboundSlot& slot) {
    // This look does not go through nodes_: it asks for a packet even in a hatch, where the
    // remembered slots have none.
    const Node node = look(uplink, true);
    slot = node.slot;
    return node.status;
}

// What OutboundNode::open meets, in its order, without making a folder or taking the flag.
OutboundLook::Node OutboundLook::look(const FidoAddress& destination, bool withPacket) {
    Node node;
    node.slot.destination = addressText(destination);
    NodePlace place;
    if (!findNodePlace(setup_, destination, FolderUse::LookOnly, place, entries_)) {
        node.status = outboundWriteFailed();
        return node;
    }
    if (withPacket)
        node.slot.packet = place.packet;
    node.slot.flow = place.flow;
    node.slot.newFolders = place.missingFolders;
    if (!takesNewEntries(place)) {
        node.status = outboundWriteFailed();
        return node;
    }
    // A folder that does not exist yet cannot hold a flag, packet or flow file.
    if (!place.missingFolders.empty())
        return node;
    // False means only that something other than a regular file has the flag's name. A flag that
    // is held gives a warning, and the look goes on.
    if (!warnOfBusyFlag(place, destination)) {
        node.status = notRegularFile(place.busy);
        return node;
    }
    if (withPacket) {
        node.status = lookAtFile(place.packet, node.slot.packetExists, true);
        if (node.status.isFatal())
            return node;
    }
    node.status = lookAtFile(place.flow, node.slot.flowExists, false);
    // A hatch draws its TIC names from the outbound's counter once a node is open.
    if (!setup_.packets && !node.status.isFatal())
        node.status = lookAtTicCounter(setup_.directory);
    return node;
}

// What opening the node's packet (or flow file) would meet.
Status OutboundLook::lookAtFile(const std::string& hostPath, bool& exists, bool isPacket) {
    const platform::ExistingFile file(hostPath, platform::ExistingFile::Access::ReadOnly);
    // A file that is there but could not be opened counts as not existing here; the status
    // returned below tells the difference.
    exists = file.isOpen();
    switch (file.state()) {
    case platform::ExistingFile::State::Missing:
        return Status::ok();
    case platform::ExistingFile::State::NotRegular:
        return notRegularFile(hostPath);
    case platform::ExistingFile::State::Failed:
        return outboundWriteFailed();
    default:
        break;
    }
    // A flow file only has to open; its content is not examined.
    if (!isPacket)
        return Status::ok();
    // The whole packet is read because its closing word has to be found; a packet without one is
    // reported as damaged.
    std::string bytes;
    if (!file.read(bytes))
        return outboundWriteFailed();
    return fido::closingWordEnd(bytes) ? Status::ok() : damagedPacket(hostPath);
}

bool OutboundLook::warnOfBusyFlag(const NodePlace& place, const FidoAddress& destination) {
    const platform::FlagFacts flag = platform::lookAtFlag(place.busy);
    if (!flag.exists)
        return true;
    if (!flag.regular)
        return false;
    std::string warning = "Busy flag " + place.busy + " for " + addressText(destination) + " is " +
                          ageText(flag.age) + " old: ";
    if (platform::isStaleFlag(flag, kStaleBusyFlag)) {
        // Age is tested first, so the holder is read only for a flag that is stale for another
        // reason; this relies on isStaleFlag giving such a verdict only when holder is set. The
        // words "older than a day" have to change along with kStaleBusyFlag.
        warning += flag.age > kStaleBusyFlag
                       ? "a run would remove it as stale (older than a day) and go on"
                       : "a run would remove it as stale (its process " +
                             std::to_string(*flag.holder) + " is gone" +
                             (flag.holderReused ? "; that number is another process's now" : "") +
                             ") and go on";
    } else {
        const long long wait =
            std::chrono::duration_cast<std::chrono::seconds>(setup_.busyWait).count();
        warning += "a run would wait for it (" + std::to_string(wait) +
                   " seconds at most, TALVEN_LOCK_WAIT), then end with \"" +
                   outboundBusy(destination).line() + "\" while it stays";
    }
    // slotFor and announcementSlot can both look at the same node, so an identical text is added
    // only once.
    if (std::find(warnings_.begin(), warnings_.end(), warning) == warnings_.end())
        warnings_.push_back(warning);
    return true;
}

} // namespace driver
