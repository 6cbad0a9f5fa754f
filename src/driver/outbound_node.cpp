#include "driver/outbound_node.h"

#include "fido/packet_header.h"
#include "platform/console.h"
#include "platform/entry_lookup.h"
#include "platform/host_fs.h"
#include "platform/whole_file.h"

namespace talven {

namespace {

// A flag this old is left over from a crash; a mailer holds one for a session, not for a day.
constexpr std::chrono::seconds kStaleBusyFlag(24 * 3600);

std::string parentOf(const std::string& hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : hostPath.substr(0, slash);
}

std::string nameOf(const std::string& hostPath) {
    return hostPath.substr(hostPath.rfind('/') + 1);
}

// The entry of that name in any case (the first in byte order), else the name as given.
std::string entryPath(const std::string& directory, const std::string& name) {
    std::string found;
    return host::joinHostPath(directory, host::findEntry(directory, name, found) ? found : name);
}

// Moves `directory` into its folder `name`, found in any case or made in this one.
bool enterFolder(std::string& directory, const std::string& name) {
    directory = entryPath(directory, name);
    return host::makeDirectory(directory);
}

} // namespace

Status outboundWriteFailed() {
    return Status::fatal(
        "Error writing outbound. Check the OUTBOUND_DIR entry in the configuration file.");
}

OutboundNode::OutboundNode(const OutboundSetup& setup, const FidoAddress& destination)
    : setup_(setup), destination_(withZone(destination, setup.zone)) {}

Status OutboundNode::findFiles() {
    const OutboundNames names =
        outboundNames(nameOf(setup_.directory), setup_.zone, destination_, setup_.flavour);
    std::string directory = setup_.directory;
    if (!names.zoneFolder.empty()) {
        directory = parentOf(directory);
        if (!enterFolder(directory, names.zoneFolder))
            return outboundWriteFailed();
    }
    if (!names.pointFolder.empty() && !enterFolder(directory, names.pointFolder))
        return outboundWriteFailed();
    packetPath_ = entryPath(directory, names.packet);
    flowPath_ = entryPath(directory, names.flow);
    busyPath_ = entryPath(directory, names.busy);
    return Status::ok();
}

Status OutboundNode::open() {
    if (Status status = findFiles(); status.isFatal())
        return status;
    flag_.emplace(busyPath_, setup_.busyWait, kStaleBusyFlag);
    if (flag_->removedStale())
        host::consoleLine("Removed stale busy flag " + busyPath_);
    if (flag_->outcome() == host::BusyFlag::Outcome::Busy)
        return Status::fatal("Outbound busy for " + addressText(destination_) + ". Aborting...");
    if (flag_->outcome() != host::BusyFlag::Outcome::Held)
        return outboundWriteFailed();

    std::string packet;
    const host::WholeRead packetRead = host::readWholeFile(packetPath_, packet);
    if (packetRead == host::WholeRead::Failed)
        return outboundWriteFailed();
    if (packetRead == host::WholeRead::Read) {
        if (!fido::isSoundPacket(packet))
            return Status::fatal("Damaged packet " + packetPath_ + " left alone");
        packet_ = std::move(packet);
    }
    if (host::readWholeFile(flowPath_, flow_) == host::WholeRead::Failed)
        return outboundWriteFailed();
    return Status::ok();
}

// An existing packet loses its closing word to the message; a flow file's last line gets its
// line end first, should an editor have left it without one.
Status OutboundNode::add(const std::string& packedMessage, const std::string& flowLines) {
    std::string packet =
        packet_ ? packet_->substr(0, packet_->size() - 2)
                : fido::packetHeader(setup_.origin, destination_, setup_.date, setup_.password);
    packet += packedMessage;
    packet += fido::packetEnd();
    if (!host::replaceWholeFile(packetPath_, packet))
        return outboundWriteFailed();
    packet_ = std::move(packet);

    std::string flow = flow_;
    if (!flow.empty() && flow.back() != '\n')
        flow += "\r\n";
    flow += flowLines;
    if (!host::replaceWholeFile(flowPath_, flow))
        return outboundWriteFailed();
    flow_ = std::move(flow);
    return Status::ok();
}

} // namespace talven
