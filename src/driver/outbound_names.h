// Where a node's mail waits in a BinkleyTerm-style outbound: the zone's folder (the outbound
// itself for its own zone, a sibling `outb.003` for another), a point's `NNNNnnnn.pnt` folder,
// and the file names `NNNNnnnn` with the extensions of the flavour. Names only; finding them on
// disk is OutboundNode's work.
#pragma once

#include "fido/fido_address.h"

#include <cstdint>
#include <string>

namespace talven {

enum class Flavour { Normal, Crash, Hold };

// The flavour of the PRIORITY attribute bits: Hold beats Crash, neither is Normal.
Flavour flavourOf(std::uint16_t priorityBits);

struct OutboundNames {
    // The zone's folder beside the outbound (`outb.003`); empty for the outbound's own zone.
    std::string zoneFolder;
    // The point folder in the zone's folder (`00fa0001.pnt`); empty for a node.
    std::string pointFolder;
    // The node's (or point's) name without extension: `00fa0001`, `00000007`.
    std::string stem;
    std::string packet; // stem and `.out`, `.cut` or `.hut`
    std::string flow;   // stem and `.flo`, `.clo` or `.hlo`
    std::string busy;   // stem and `.bsy`
};

// The names for `address` in an outbound whose own folder is called `outboundName` (as the
// host spells it) and holds zone `outboundZone`. A zone of 0 is the outbound's own. Numbers go
// in as their 16-bit words, in lower-case hex.
OutboundNames outboundNames(const std::string& outboundName, std::int16_t outboundZone,
                            const FidoAddress& address, Flavour flavour);

// `address` with its zone filled in: zone 0 becomes `outboundZone`.
FidoAddress withZone(const FidoAddress& address, std::int16_t outboundZone);

// zone:net/node, or zone:net/node.point for a point, as the run's lines name a destination.
std::string addressText(const FidoAddress& address);

} // namespace talven
