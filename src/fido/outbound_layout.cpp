/*
 * Translates between a node's address and flavour and the names its mail waits under, working on
 * strings alone without touching the disk. nodeNames goes from numbers to names; zoneOfFolder and
 * outboundEntry go back, both through hexValue, and return none for a name that does not fit.
 * flowLine stands apart and splits one line of a flow file into prefix and path. No state is kept
 * between calls, so they may come in any order.
 */
#include "fido/outbound_layout.h"

#include "text/ascii.h"

#include <cstdio>

namespace fido {

namespace {

// Indexed by the value of Flavour, like kNames in flavourName, so the order must follow the
// enumerators. A new flavour needs an entry in all three tables and a letter in flavourOfLetter.
constexpr const char* kPacketExtensions[] = {".out", ".cut", ".hut", ".dut", ".iut"};
constexpr const char* kFlowExtensions[] = {".flo", ".clo", ".hlo", ".dlo", ".ilo"};

// `digits` is a minimum, not a cut: with 3, zone 3 gives `003` and zone 4096 gives `1000`.
std::string hex(unsigned number, int digits) {
    char text[9];
    std::snprintf(text, sizeof text, "%0*x", digits, number);
    return text;
}

// The value of `text`, all hex digits of any case; none when it is empty or holds another.
std::optional<std::uint32_t> hexValue(const std::string& text) {
    // Eight hex digits fill the 32 bits of the result; a ninth would push the first one out.
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        const char lower = text::lowerAscii(c);
        const int digit = lower >= '0' && lower <= '9'   ? lower - '0'
                          : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10
                                                         : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Normal has a different letter in each family, `o` in `.out` and `f` in `.flo`, so `.fut` and
// `.olo` are refused. The other letters serve both.
std::optional<Flavour> flavourOfLetter(char letter, bool flow) {
    switch (text::lowerAscii(letter)) {
    case 'o':
        return flow ? std::nullopt : std::optional<Flavour>(Flavour::Normal);
    case 'f':
        return flow ? std::optional<Flavour>(Flavour::Normal) : std::nullopt;
    case 'c':
        return Flavour::Crash;
    case 'h':
        return Flavour::Hold;
    case 'd':
        return Flavour::Direct;
    case 'i':
        return Flavour::Immediate;
    default:
        return std::nullopt;
    }
}

} // namespace

NodeNames nodeNames(const std::string& outboundName, std::uint16_t outboundZone, std::uint16_t zone,
                    std::uint16_t net, std::uint16_t node, std::uint16_t point, Flavour flavour) {
    NodeNames names;
    if (zone != outboundZone)
        names.zoneFolder = outboundName + "." + hex(zone, 3);
    const std::string nodeStem = hex(net, 4) + hex(node, 4);
    if (point != 0) {
        names.pointFolder = nodeStem + ".pnt";
        // The node is already named by the folder, so the net half is zero: 250/1 point 7 gives
        // `00fa0001.pnt` and `00000007`.
        names.stem = hex(0, 4) + hex(point, 4);
    } else {
        names.stem = nodeStem;
    }
    const auto index = static_cast<std::size_t>(flavour);
    names.packet = names.stem + kPacketExtensions[index];
    names.flow = names.stem + kFlowExtensions[index];
    names.busy = names.stem + ".bsy";
    names.aliases = names.stem + ".alias";
    return names;
}

std::optional<std::uint16_t> zoneOfFolder(const std::string& outboundName,
                                          const std::string& entry) {
    const std::size_t suffix = outboundName.size() + 1;
    // The length is tested first because the index and the substr calls rely on it. For `outb` the
    // suffix starts at 5, so only names of 8 or 9 characters pass.
    if (entry.size() < suffix + 3 || entry.size() > suffix + 4 || entry[suffix - 1] != '.' ||
        !text::equalsIgnoringAsciiCase(entry.substr(0, outboundName.size()), outboundName))
        return std::nullopt;
    const std::optional<std::uint32_t> zone = hexValue(entry.substr(suffix));
    if (!zone || *zone == 0 || *zone > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(*zone);
}

std::optional<OutboundEntry> outboundEntry(const std::string& name) {
    // Eight digits, a dot and three letters. This also guarantees the three extension characters
    // that are indexed below.
    if (name.size() != 12 || name[8] != '.')
        return std::nullopt;
    const std::optional<std::uint32_t> stem = hexValue(name.substr(0, 8));
    if (!stem)
        return std::nullopt;
    OutboundEntry entry;
    entry.high = static_cast<std::uint16_t>(*stem >> 16);
    entry.low = static_cast<std::uint16_t>(*stem & 0xFFFF);
    const std::string extension = text::lowerAscii(name.substr(9));
    if (extension == "pnt") {
        entry.kind = OutboundEntry::Kind::PointFolder;
        return entry;
    }
    if (extension == "bsy") {
        entry.kind = OutboundEntry::Kind::Busy;
        return entry;
    }
    // The last two letters tell the family and the first the flavour: `clo` is a crash flow file,
    // `hut` a hold packet.
    const bool flow = extension.compare(1, 2, "lo") == 0;
    if (!flow && extension.compare(1, 2, "ut") != 0)
        return std::nullopt;
    const std::optional<Flavour> flavour = flavourOfLetter(extension[0], flow);
    if (!flavour)
        return std::nullopt;
    entry.kind = flow ? OutboundEntry::Kind::Flow : OutboundEntry::Kind::Packet;
    entry.flavour = *flavour;
    return entry;
}

const char* flavourName(Flavour flavour) {
    static const char* const kNames[] = {"normal", "crash", "hold", "direct", "immediate"};
    return kNames[static_cast<std::size_t>(flavour)];
}

// Starts from the whole line as path, which stands when the line is empty or begins with no known
// prefix. Otherwise exactly one character is taken off: `~a.zip` gives path `a.zip` with toSend
// false.
FlowLine flowLine(const std::string& line) {
    FlowLine parsed{line, '\0', true};
    if (line.empty() || std::string("^-#@~!").find(line[0]) == std::string::npos)
        return parsed;
    parsed.prefix = line[0];
    parsed.path = line.substr(1);
    parsed.toSend = line[0] != '~' && line[0] != '!';
    return parsed;
}

} // namespace fido
