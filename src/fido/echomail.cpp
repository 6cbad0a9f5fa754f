/*
 * Builds the control lines of an echomail message as strings, each ended by a carriage return
 * without a line feed, and reads the area tag back out of a message text. The builders share no
 * state, so the caller decides the order of the lines. That order matters to echomailArea, which
 * finds a tag only when the areaLine text comes first.
 */
#include "fido/echomail.h"

#include "fido/version.h"
#include "text/line_text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace fido {

namespace {

std::string words2D(std::int16_t net, std::int16_t node) {
    return std::to_string(net) + "/" + std::to_string(node);
}

} // namespace

std::string areaLine(const std::string& tag) {
    return "AREA:" + tag + "\r";
}

std::string msgidLine(const FidoAddress& origin, std::uint32_t serial) {
    // Eight digits and the closing NUL; serial 0x1A2B gives "00001a2b".
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(serial));
    return "\1MSGID: " + fourDimensional(origin) + " " + hex + "\r";
}

std::string echomailPidLine() {
    return std::string("\1PID: ") + kProgramName + "\r";
}

std::string tearLine() {
    return std::string("--- ") + kProgramName + "\r";
}

std::string originLine(const std::string& words, const FidoAddress& origin) {
    const std::string head = " * Origin: ";
    const std::string tail = " (" + fourDimensional(origin) + ")";
    // The sizes are unsigned, so a plain subtraction would wrap to a huge room when the address
    // alone fills the limit.
    const std::size_t room = kOriginLineLimit > head.size() + tail.size()
                                 ? kOriginLineLimit - head.size() - tail.size()
                                 : 0;
    bool cut = false;
    std::string kept = text::cutToLimit(text::withoutControlBytes(words), room, cut);
    // The tail brings its own blank, so those left at the cut are dropped.
    while (!kept.empty() && kept.back() == ' ')
        kept.pop_back();
    return head + kept + tail + "\r";
}

std::string seenByLines(const std::vector<FidoAddress>& nodes) {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> sorted;
    sorted.reserve(nodes.size());
    for (const FidoAddress& address : nodes)
        sorted.emplace_back(static_cast<std::uint16_t>(address.getNet()),
                            static_cast<std::uint16_t>(address.getNode()));
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string lines;
    std::string line;
    // One past the largest 16-bit net, so the first entry is always written with its net.
    std::uint32_t lineNet = 0x10000; // no net yet on this line
    for (const auto& [net, node] : sorted) {
        std::string entry = net == lineNet ? std::to_string(node)
                                           : std::to_string(net) + "/" + std::to_string(node);
        // 5020/1, 5020/2 and 5030/1 give "SEEN-BY: 5020/1 2 5030/1". An entry that would bring the
        // line to the limit starts a new one, and needs its net again there.
        if (!line.empty() && line.size() + 1 + entry.size() >= kSeenByLineLimit) {
            lines += line + "\r";
            line.clear();
            entry = std::to_string(net) + "/" + std::to_string(node);
        }
        line += (line.empty() ? "SEEN-BY: " : " ") + entry;
        lineNet = net;
    }
    if (!line.empty())
        lines += line + "\r";
    return lines;
}

std::string pathLine(const FidoAddress& origin) {
    return "\1PATH: " + words2D(origin.getNet(), origin.getNode()) + "\r";
}

// Empty both without a leading "AREA:" and for a tag of blanks only.
std::string echomailArea(const std::string& text) {
    if (text.compare(0, 5, "AREA:") != 0)
        return "";
    std::size_t end = text.find_first_of("\r\n", 5);
    if (end == std::string::npos)
        end = text.size();
    std::string tag = text.substr(5, end - 5);
    const std::size_t first = tag.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    const std::size_t last = tag.find_last_not_of(' ');
    return tag.substr(first, last - first + 1);
}

} // namespace fido
