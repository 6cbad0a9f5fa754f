// The origin and destination addresses of a message as shown, and where they came from.
//
// A stored message carries all four numbers of both addresses in its header, and usually the
// same addresses again in its INTL, FMPT and TOPT kludge lines. A packed message carries only
// net and node in its header; its zones travel in the INTL line and its points in FMPT (origin)
// and TOPT (destination). Mailers that read packets, and some that read stored messages, go by
// the kludge lines alone, so when those say something other than the header, the view says so.
#pragma once

#include "msgview/kludges.h"

#include <cstdint>
#include <string>
#include <vector>

namespace msgview {

struct Address {
    bool zoneKnown = true;
    int zone = 0;
    int net = 0;
    int node = 0;
    int point = 0;
};

// "2:250/100.0": the point is always written; without a known zone, "250/100.0".
std::string addressText(const Address& address);

// An address as shown, with a note on its origin when that is worth a word (else empty).
struct ShownAddress {
    Address address;
    std::string note;
};

struct ShownAddresses {
    ShownAddress origin;
    ShownAddress destination;
};

// Stored message: the header's addresses, noting where the kludge lines disagree.
ShownAddresses storedAddresses(const Address& origin, const Address& destination,
                               const std::vector<Kludge>& kludges);

// Packed message: net and node from the header, zone from INTL, points from FMPT and TOPT.
ShownAddresses packedAddresses(int origNet, int origNode, int destNet, int destNode,
                               const std::vector<Kludge>& kludges);

} // namespace msgview
