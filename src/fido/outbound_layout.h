// The BinkleyTerm-style outbound's layout (FTS-5005), in both directions: the names under which
// a node's mail waits, and what a name found there stands for. One zone's mail is in the
// outbound's own folder for its own zone and in a sibling `NAME.zzz` for another (the zone in
// at least three lower-case hex digits: `outb.003`, `outb.1000`, `outb.ffff`); a node's files
// are `NNNNnnnn.EXT` (net and node in four hex digits each), a point's are `0000pppp.EXT` in
// its node's `NNNNnnnn.pnt` folder; the extension's first letter is the flavour. Beside a
// node's files this program keeps its own folder of 8.3 aliases, `NNNNnnnn.alias`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace fido {

enum class Flavour { Normal, Crash, Hold, Direct, Immediate };

// The names of one node's (or point's) files, in the folder that holds them.
struct NodeNames {
    // The zone's folder beside the outbound (`outb.003`); empty for the outbound's own zone.
    std::string zoneFolder;
    // The point folder in the zone's folder (`00fa0001.pnt`); empty for a node.
    std::string pointFolder;
    // The node's (or point's) name without extension: `00fa0001`, `00000007`.
    std::string stem;
    std::string packet;  // stem and `.out`, `.cut`, `.hut`, `.dut` or `.iut`
    std::string flow;    // stem and `.flo`, `.clo`, `.hlo`, `.dlo` or `.ilo`
    std::string busy;    // stem and `.bsy`
    std::string aliases; // stem and `.alias`: this program's folder of the node's 8.3 aliases
};

// The names for zone:net/node.point in an outbound whose own folder is called `outboundName`
// (as the host spells it) and holds zone `outboundZone`.
NodeNames nodeNames(const std::string& outboundName, std::uint16_t outboundZone, std::uint16_t zone,
                    std::uint16_t net, std::uint16_t node, std::uint16_t point, Flavour flavour);

// The zone whose folder `entry` is, beside an outbound called `outboundName` (its name, a dot
// and three or four hex digits, in any case); none for any other name.
std::optional<std::uint16_t> zoneOfFolder(const std::string& outboundName,
                                          const std::string& entry);

// What a name in a zone's folder or a point folder stands for (any case).
struct OutboundEntry {
    enum class Kind { Packet, Flow, Busy, PointFolder };
    Kind kind = Kind::Packet;
    Flavour flavour = Flavour::Normal; // for a packet or flow file
    std::uint16_t high = 0;            // the stem's first four digits: a node's net
    std::uint16_t low = 0;             // its last four: a node's node, or a point
};

// None for a name that is no part of the layout.
std::optional<OutboundEntry> outboundEntry(const std::string& name);

// The name of a flavour, as a person reads it: "normal", "crash", ...
const char* flavourName(Flavour flavour);

// A flow-file line as the mailer reads it: an optional prefix, then the path. `^` and `-`
// delete the file once sent, `#` truncates it, `@` sends it and leaves it (as no prefix does),
// `~` marks it sent already and `!` makes the line a comment; these two name nothing to send.
struct FlowLine {
    std::string path;
    char prefix = '\0'; // none
    bool toSend = true;
};

FlowLine flowLine(const std::string& line);

// The prefix of a file the mailer removes once it is sent.
constexpr char kDeleteWhenSent = '^';

// The longest paths the layout adds to the outbound's own folder's path: a zone sibling's
// suffix, a point folder and a point's file; and with a node's folder of aliases and an alias.
constexpr std::size_t kLongestNodeFileAddition = sizeof(".ffff/ffffffff.pnt/0000ffff.bsy") - 1;
constexpr std::size_t kLongestAliasAddition =
    sizeof(".ffff/ffffffff.pnt/0000ffff.alias/gxxxxxxx.xxx") - 1;

} // namespace fido
