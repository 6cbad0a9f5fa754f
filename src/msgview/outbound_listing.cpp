/*
 * Walks an outbound directory and its zone siblings and shows the packets and flow files in each,
 * point folders included. Every folder is gone through twice: the first pass reads the flow files,
 * the second shows the entries, because a packet needs the paths from flow files that may be
 * listed after it. What is found goes straight to the console or the message writer, while
 * failures are gathered as lines of text and returned at the end, so one unreadable file does not
 * stop the walk.
 */
#include "msgview/outbound_listing.h"

#include "fido/outbound_layout.h"
#include "msgview/show_file.h"
#include "msgview/tic_view.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/host_fs.h"
#include "text/ascii.h"
#include "text/json_string.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace msgview {

namespace {

// A flow file's line as written, and what the mailer makes of it.
struct FlowLine {
    std::string line;
    fido::FlowLine entry;
};

// The lines of a flow file, without their line ends and without empty lines.
bool readFlowLines(const std::string& path, std::vector<FlowLine>& lines) {
    platform::File file;
    if (!file.open(path, platform::FileMode::ReadBinary))
        return false;
    // The whole file is gathered before it is split, so that a line crossing the border of two
    // 4096-byte reads stays in one piece.
    std::string bytes;
    char buffer[4096];
    for (std::size_t got = 0; (got = file.read(buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        // The last line may lack its LF; it then runs to the end of the bytes, and the step past
        // `end` finishes the loop.
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Tested after the CR is gone, so that a line of CR LF alone counts as empty too.
        if (!line.empty())
            lines.push_back({line, fido::flowLine(line)});
    }
    return true;
}

// Splits at either kind of slash, since a flow line may hold a DOS or a host path: "D:\OUT\A.ZIP"
// gives "A.ZIP".
std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One zone's folder: its zone when it is a sibling (0 for the outbound's own).
struct ZoneFolder {
    std::string path;
    int zone;
};

// Carries the output form, the writer and the problems met so far through the walk. The writer is
// held by reference and must outlive the listing.
class Listing {
  public:
    Listing(bool json, MessageWriter& writer) : json_(json), writer_(writer) {}

    void zone(const ZoneFolder& folder);
    const std::string& problems() const { return problems_; }

  private:
    void folder(const std::string& path, const std::optional<fido::OutboundEntry>& node, int zone);
    void packet(const std::string& path, const std::string& address, fido::Flavour flavour,
                const FlowAttachments& flow);
    // `lines` is none when the flow file could not be read.
    void flow(const std::string& path, const std::string& address, fido::Flavour flavour,
              const std::optional<std::vector<FlowLine>>& lines);

    const bool json_;
    MessageWriter& writer_;
    // Each problem ends in a line feed, at which the caller splits them; empty means that nothing
    // failed.
    std::string problems_;
};

// Zone and point are written only when not 0: 2, 250, 100, 3 gives "2:250/100.3", and 0, 250, 100,
// 0 gives "250/100".
std::string addressOf(int zone, int net, int node, int point) {
    std::string text = zone != 0 ? std::to_string(zone) + ":" : "";
    text += std::to_string(net) + "/" + std::to_string(node);
    return point != 0 ? text + "." + std::to_string(point) : text;
}

void Listing::zone(const ZoneFolder& folder) {
    // The parameter hides the method of the same name, hence `this->`.
    this->folder(folder.path, std::nullopt, folder.zone);
}

// `node` is the point folder's node; none for a zone's folder.
void Listing::folder(const std::string& path, const std::optional<fido::OutboundEntry>& node,
                     int zone) {
    std::vector<std::string> names;
    if (!platform::listDirectory(path, names)) {
        problems_ += path + ": cannot be listed\n";
        return;
    }
    // Each flow file is read once, before the packets, whose subjects name the files the
    // node's flow files send, by bare name.
    std::map<std::string, std::optional<std::vector<FlowLine>>> flows; // by name
    // The stem is the first 8 characters in lower case, so that a node's packet and flow files
    // meet under one key whatever the case of their names.
    std::map<std::string, FlowAttachments> attachments;                // by stem
    for (const std::string& name : names) {
        const std::optional<fido::OutboundEntry> entry = fido::outboundEntry(name);
        if (!entry || entry->kind != fido::OutboundEntry::Kind::Flow)
            continue;
        std::vector<FlowLine> lines;
        if (!readFlowLines(platform::joinHostPath(path, name), lines)) {
            // Kept as none, unlike the empty list of a file without lines, so that the second pass
            // reports it as not opened.
            flows[name] = std::nullopt;
            continue;
        }
        // emplace keeps the first path for a bare name: with A\X.ZIP and then B\X.ZIP, X.ZIP stays
        // A\X.ZIP.
        for (const FlowLine& line : lines)
            if (line.entry.toSend)
                attachments[text::lowerAscii(name.substr(0, 8))].emplace(baseName(line.entry.path),
                                                                         line.entry.path);
        flows[name] = std::move(lines);
    }
    for (const std::string& name : names) {
        const std::optional<fido::OutboundEntry> entry = fido::outboundEntry(name);
        if (!entry)
            continue;
        const std::string full = platform::joinHostPath(path, name);
        using Kind = fido::OutboundEntry::Kind;
        if (entry->kind == Kind::PointFolder) {
            // Only a zone's folder leads into point folders; one inside a point folder is passed
            // over, so the recursion goes one level deep at most.
            if (!node)
                folder(full, entry, zone);
            continue;
        }
        // In a point folder the net and node come from the folder's own name and the file's low
        // number is the point; elsewhere the file's high and low numbers are the net and node.
        const std::string address = node ? addressOf(zone, node->high, node->low, entry->low)
                                         : addressOf(zone, entry->high, entry->low, 0);
        if (entry->kind == Kind::Packet)
            packet(full, address, entry->flavour, attachments[text::lowerAscii(name.substr(0, 8))]);
        else if (entry->kind == Kind::Flow)
            flow(full, address, entry->flavour, flows[name]);
    }
}

void Listing::packet(const std::string& path, const std::string& address, fido::Flavour flavour,
                     const FlowAttachments& flow) {
    // The heading is for a person only; in JSON output it would be a line that is no object.
    if (!json_)
        platform::consoleWrite("Packet " + address + " " + fido::flavourName(flavour) + ": " +
                               path + "\n");
    const std::string problem = showPacket(path, writer_, &flow);
    if (!problem.empty())
        problems_ += path + ": " + problem + "\n";
}

bool isTicName(const std::string& path) {
    // The length test comes first because size() - 4 would wrap round for a shorter path; a bare
    // ".tic" does not count either.
    return path.size() > 4 && text::equalsIgnoringAsciiCase(path.substr(path.size() - 4), ".tic");
}

// A line's prefix says what the mailer does with the file; a line that names nothing to send
// is not looked for.
void Listing::flow(const std::string& path, const std::string& address, fido::Flavour flavour,
                   const std::optional<std::vector<FlowLine>>& lines) {
    if (!lines) {
        problems_ += path + ": cannot be opened\n";
        return;
    }
    if (!json_)
        platform::consoleWrite("Flow file " + address + " " + fido::flavourName(flavour) + ": " +
                               path + "\n");
    for (const FlowLine& line : *lines) {
        // A line with nothing to send skips the lookup and so has "exists" false in JSON, but the
        // person's view does not call it not found.
        const bool exists = line.entry.toSend && platform::pathExists(line.entry.path);
        if (json_) {
            platform::consoleWrite("{\"flow_file\":" + text::jsonString(path) +
                                   ",\"address\":" + text::jsonString(address) +
                                   ",\"line\":" + text::jsonString(line.line) +
                                   ",\"exists\":" + (exists ? "true" : "false") + "}\n");
        } else {
            platform::consoleWrite("    " + line.line +
                                   (line.entry.toSend && !exists ? " (not found)" : "") + "\n");
        }
    }
    // The TICs that wait with the node's files, each shown under its flow file.
    std::string fileBefore; // the TIC's file stands in the line before it
    // A second loop, so that the flow file's lines stay together ahead of the TICs. A TIC that
    // does not exist adds no problem, as its line above already shows it missing.
    for (const FlowLine& line : *lines) {
        const std::string& named = line.entry.path;
        const bool tic = line.entry.toSend && isTicName(named);
        if (tic && platform::pathExists(named)) {
            const std::string problem = showTic(named, json_, fileBefore);
            if (!problem.empty())
                problems_ += named + ": " + problem + "\n";
        }
        // Cleared after a TIC, so that a second TIC in a row is not paired with the file of the
        // first.
        fileBefore = tic ? "" : named;
    }
}

// The outbound's own folder, then its zone siblings in byte order.
std::vector<ZoneFolder> zoneFolders(const std::string& outbound) {
    std::vector<ZoneFolder> folders = {{outbound, 0}};
    const std::string trimmed = platform::withoutTrailingHostSeparators(outbound);
    const std::string parent = platform::hostDirectoryOf(trimmed);
    const std::string name = platform::hostNameOf(trimmed);
    std::vector<std::string> names;
    platform::listDirectory(parent, names);
    for (const std::string& entry : names) {
        const std::optional<std::uint16_t> zone = fido::zoneOfFolder(name, entry);
        // A plain file whose name would fit a zone folder is passed over.
        if (zone && platform::isHostDirectory(platform::joinHostPath(parent, entry)))
            folders.push_back({platform::joinHostPath(parent, entry), *zone});
    }
    return folders;
}

} // namespace

std::string showOutbound(const std::string& directory, bool json, MessageWriter& writer) {
    std::string hostPath;
    if (!platform::resolvePath(directory, hostPath) || !platform::isHostDirectory(hostPath))
        return directory + ": no such directory\n";
    Listing listing(json, writer);
    for (const ZoneFolder& folder : zoneFolders(hostPath))
        listing.zone(folder);
    // The text is copied into the result before `listing`, which owns it, goes away.
    return listing.problems();
}

} // namespace msgview
