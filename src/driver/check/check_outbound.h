// The check's look at the outbound: where each destination's packet and flow file are, or
// would be made, and what a run would meet there (a busy flag, a damaged packet, a folder or
// file it cannot use), found by listing, stat, access and reading alone.
#pragma once

#include "driver/check/check_report.h"
#include "driver/mail/outbound_node.h"
#include "driver/run/status.h"
#include "driver/settings/settings.h"
#include "platform/entry_lookup.h"

#include <map>
#include <string>
#include <vector>

namespace driver {

class OutboundLook {
  public:
    // `settings` has an OUTBOUND_DIR; warnings go to `warnings`, each once.
    OutboundLook(const RunSettings& settings, std::vector<std::string>& warnings);

    // Where a batch for `destination` would go; fatal with the line a run would end with at
    // that node. Each node is looked at once, as a run opens it once per commit point.
    Status slotFor(const Destination& destination, OutboundSlot& slot);
    // Where the announcements for the uplink at `uplink` (zone filled in) would go: its packet,
    // looked at as a run opens it, even in a hatch.
    Status announcementSlot(const FidoAddress& uplink, OutboundSlot& slot);

  private:
    struct Node {
        Status status = Status::ok();
        OutboundSlot slot;
    };

    Node look(const FidoAddress& destination, bool withPacket);
    // False when something other than a regular file stands at the flag's name.
    bool warnOfBusyFlag(const NodePlace& place, const FidoAddress& destination);
    Status lookAtFile(const std::string& hostPath, bool& exists, bool isPacket);

    OutboundSetup setup_;
    platform::EntryFinder entries_; // the nodes share the outbound's folders
    std::vector<std::string>& warnings_;
    std::map<std::string, Node> nodes_; // by destination text
};

} // namespace driver
