// One destination's share of a batch in the outbound: its folders found or made, its busy
// flag taken, its packet and flow file read and checked, then both replaced whole with the
// message and the batch's files added. The flag goes with the object.
#pragma once

#include "driver/outbound_names.h"
#include "driver/status.h"
#include "fido/fido_address.h"
#include "fido/fido_date.h"
#include "platform/busy_flag.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace talven {

// What every node of a run shares.
struct OutboundSetup {
    std::string directory; // host path of the outbound of `zone`
    std::int16_t zone = 0;
    Flavour flavour = Flavour::Normal;
    FidoAddress origin;   // zone filled in
    FidoDate date;        // the run's date stamp
    std::string password; // PACKET_PASSWORD
    std::chrono::milliseconds busyWait{0};
};

// The line that ends a run whose outbound could not be written.
Status outboundWriteFailed();

class OutboundNode {
  public:
    // `setup` outlives the node.
    OutboundNode(const OutboundSetup& setup, const FidoAddress& destination);

    // Finds (or makes) the node's folders, takes its busy flag and reads its packet and flow
    // file. Fatal when the flag stays busy, the packet is damaged or a file cannot be read;
    // nothing of the node has been changed then.
    Status open();

    // After open: the packet with `packedMessage` added (a new packet when there was none)
    // and the flow file with `flowLines` added, each replaced whole, packet first.
    Status add(const std::string& packedMessage, const std::string& flowLines);

  private:
    Status findFiles();

    const OutboundSetup& setup_;
    const FidoAddress destination_; // zone filled in
    std::string packetPath_;
    std::string flowPath_;
    std::string busyPath_;
    std::optional<host::BusyFlag> flag_;
    std::optional<std::string> packet_; // none when the node has no packet yet
    std::string flow_;
};

} // namespace talven
