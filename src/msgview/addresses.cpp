/*
 * Works out which origin and destination to show for a message, and adds a note where its header
 * and its kludge lines disagree. Both entry points read INTL once and hand each side its half,
 * with FMPT as the origin's point and TOPT as the destination's. A stored header has zones and
 * points of its own, so storedSide shows it unchanged and only compares. A packed message supplies
 * just net and node, so packedSide fills in zone and point from the kludge lines.
 */
#include "msgview/addresses.h"

#include "fido/fido_address.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace msgview {

namespace {

// Zone, net and node as an INTL line gives them for one side.
struct ZoneNetNode {
    int zone = 0;
    int net = 0;
    int node = 0;
};

struct IntlLine {
    ZoneNetNode destination;
    ZoneNetNode origin;
};

// One side of an INTL line, "2:250/1", read as the toolkit reads any address text.
std::optional<ZoneNetNode> intlSide(const std::string& text) {
    // Zone and net must both be written out: "250/1" is refused here, whatever FidoAddress would
    // make of it.
    if (text.find(':') == std::string::npos || text.find('/') == std::string::npos)
        return std::nullopt;
    const FidoAddress address(text.c_str());
    if (address.error != fido::kNoError)
        return std::nullopt;
    // A point written in the INTL address is dropped; points are taken from FMPT and TOPT alone.
    return ZoneNetNode{address.getZone(), address.getNet(), address.getNode()};
}

// "\1INTL 2:250/1 2:250/100": destination first, then origin.
std::optional<IntlLine> intlLineOf(const std::vector<Kludge>& kludges) {
    const std::string* value = findKludge(kludges, "INTL");
    if (value == nullptr)
        return std::nullopt;
    // The value has to begin with the destination. A leading blank would leave an empty first
    // part, which intlSide refuses; several blanks between the two addresses do no harm.
    const std::size_t blank = value->find(' ');
    if (blank == std::string::npos)
        return std::nullopt;
    const std::size_t second = value->find_first_not_of(' ', blank);
    const std::optional<ZoneNetNode> destination = intlSide(value->substr(0, blank));
    const std::optional<ZoneNetNode> origin =
        intlSide(second == std::string::npos ? "" : value->substr(second));
    // One unreadable side discards the other as well, so origin and destination both count as
    // having no INTL line.
    if (!destination || !origin)
        return std::nullopt;
    return IntlLine{*destination, *origin};
}

// The point of an FMPT or TOPT line ("\1FMPT 3"), when there is a readable one. strtol, unlike
// sscanf, has a defined result for a number too large for its type.
std::optional<int> pointKludge(const std::vector<Kludge>& kludges, const char* key) {
    const std::string* value = findKludge(kludges, key);
    if (value == nullptr)
        return std::nullopt;
    char* end = nullptr;
    const long point = std::strtol(value->c_str(), &end, 10);
    // strtol did not move, so there is no number at the start. Text after the digits is ignored:
    // "3abc" gives 3.
    if (end == value->c_str())
        return std::nullopt;
    // Matters where long is wider than int: the cast alone would turn a huge point into an
    // unrelated number.
    return static_cast<int>(std::clamp<long>(point, INT_MIN, INT_MAX));
}

// Zones are compared only when both are known; a known and an unknown zone make the addresses
// differ.
bool sameAddress(const Address& a, const Address& b) {
    return a.zoneKnown == b.zoneKnown && (!a.zoneKnown || a.zone == b.zone) && a.net == b.net &&
           a.node == b.node && a.point == b.point;
}

// What a mailer that believes only the kludge lines makes of the header's address: INTL
// replaces zone, net and node, and a missing point line means the node itself.
Address kludgeView(const Address& header, const std::optional<ZoneNetNode>& intl,
                   const std::optional<int>& point) {
    Address seen = header;
    if (intl) {
        seen.zoneKnown = true;
        seen.zone = intl->zone;
        seen.net = intl->net;
        seen.node = intl->node;
    }
    // A header with 2:250/1.5 and no point line is seen as 2:250/1.0, which gives storedSide
    // something to note.
    seen.point = point.value_or(0);
    return seen;
}

ShownAddress storedSide(const Address& header, const std::optional<ZoneNetNode>& intl,
                        const std::optional<int>& point) {
    // The header's address is shown in either case; the kludge lines affect only the note.
    ShownAddress shown{header, ""};
    const Address seen = kludgeView(header, intl, point);
    if (!sameAddress(seen, header))
        shown.note = "the kludge lines say " + addressText(seen);
    return shown;
}

ShownAddress packedSide(int net, int node, const std::optional<ZoneNetNode>& intl,
                        const std::optional<int>& point) {
    ShownAddress shown;
    shown.address.net = net;
    shown.address.node = node;
    shown.address.point = point.value_or(0);
    // Without INTL the zone cannot be told, but a point from FMPT or TOPT is still shown.
    if (!intl) {
        shown.address.zoneKnown = false;
        shown.note = "zone unknown: no INTL line";
        return shown;
    }
    shown.address.zone = intl->zone;
    // Only net and node can disagree, as zone and point come from the kludge lines themselves. For
    // a packed 250/1 with INTL 2:250/7 and point 3, the address shown is 2:250/1.3 and the note
    // names 2:250/7.3.
    if (intl->net != net || intl->node != node) {
        const Address stated{true, intl->zone, intl->net, intl->node, shown.address.point};
        shown.note = "the INTL line says " + addressText(stated);
    }
    return shown;
}

} // namespace

std::string addressText(const Address& address) {
    // Four ints of up to 11 characters, three separators and the NUL need 48 bytes at most.
    char buffer[64];
    if (address.zoneKnown)
        std::snprintf(buffer, sizeof buffer, "%d:%d/%d.%d", address.zone, address.net, address.node,
                      address.point);
    else
        std::snprintf(buffer, sizeof buffer, "%d/%d.%d", address.net, address.node, address.point);
    return buffer;
}

// Pass the addresses as the stored header has them, points included; a zone or point already taken
// from the kludge lines would hide the disagreement the note reports.
ShownAddresses storedAddresses(const Address& origin, const Address& destination,
                               const std::vector<Kludge>& kludges) {
    const std::optional<IntlLine> intl = intlLineOf(kludges);
    ShownAddresses shown;
    shown.origin = storedSide(origin, intl ? std::optional(intl->origin) : std::nullopt,
                              pointKludge(kludges, "FMPT"));
    shown.destination =
        storedSide(destination, intl ? std::optional(intl->destination) : std::nullopt,
                   pointKludge(kludges, "TOPT"));
    return shown;
}

// The four numbers go origin first, net before node; all are plain ints, so the compiler will not
// catch a swapped pair.
ShownAddresses packedAddresses(int origNet, int origNode, int destNet, int destNode,
                               const std::vector<Kludge>& kludges) {
    const std::optional<IntlLine> intl = intlLineOf(kludges);
    ShownAddresses shown;
    shown.origin = packedSide(origNet, origNode, intl ? std::optional(intl->origin) : std::nullopt,
                              pointKludge(kludges, "FMPT"));
    shown.destination =
        packedSide(destNet, destNode, intl ? std::optional(intl->destination) : std::nullopt,
                   pointKludge(kludges, "TOPT"));
    return shown;
}

} // namespace msgview
