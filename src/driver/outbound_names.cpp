/*
 * Turns a destination address and a flavour into the folder and file names of its mail, by string
 * work alone. outboundNames completes the zone through withZone, builds a hex stem from the
 * numbers and adds the extensions that the flavour selects. addressText gives the same address in
 * decimal for display.
 */
#include "driver/outbound_names.h"

#include "fido/fido_message.h"

#include <cstdio>

namespace talven {

namespace {

std::string hex(std::int16_t number, int digits) {
    // Eight digits and the NUL fit. Going through uint16_t keeps a negative number to four digits:
    // -1 gives ffff, not ffffffff.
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

OutboundNames outboundNames(const std::string& outboundName, std::int16_t outboundZone,
                            const FidoAddress& address, Flavour flavour) {
    static const char* const kPacketExtensions[] = {".out", ".cut", ".hut"};
    static const char* const kFlowExtensions[] = {".flo", ".clo", ".hlo"};
    const FidoAddress full = withZone(address, outboundZone);
    OutboundNames names;
    if (full.getZone() != outboundZone)
        names.zoneFolder = outboundName + "." + hex(full.getZone(), 3);
    // Net 5020, node 1042 gives 139c0412.
    const std::string node = hex(full.getNet(), 4) + hex(full.getNode(), 4);
    if (full.getPoint() != 0) {
        names.pointFolder = node + ".pnt";
        names.stem = hex(0, 4) + hex(full.getPoint(), 4);
    } else {
        names.stem = node;
    }
    // The enum's order must match both tables: Hold is 2 and picks .hut and .hlo.
    const int index = static_cast<int>(flavour);
    names.packet = names.stem + kPacketExtensions[index];
    names.flow = names.stem + kFlowExtensions[index];
    // Independent of the flavour, so runs of different flavours meet at the same flag.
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

} // namespace talven
