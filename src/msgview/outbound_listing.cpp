#include "msgview/outbound_listing.h"

#include "msgview/show_file.h"
#include "msgview/tic_view.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/host_fs.h"
#include "text/ascii.h"
#include "text/json_string.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace msgview {

namespace {

bool isHex(const std::string& text) {
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return !text.empty();
}

int hexValue(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 16));
}

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* flavourName(char letter) {
    switch (letter) {
    case 'c':
        return "crash";
    case 'h':
        return "hold";
    case 'd':
        return "direct";
    case 'i':
        return "immediate";
    default:
        return "normal";
    }
}

// A flow line as the mailer reads it: an optional prefix, then the path. `^` and `-` delete
// the file once sent, `#` truncates it, `@` sends it and leaves it (as no prefix does), `~`
// marks it sent already and `!` makes the line a comment; these two name nothing to send.
struct FlowLine {
    std::string line;
    std::string path;
    bool toSend = false;
};

FlowLine flowLine(const std::string& line) {
    FlowLine parsed{line, line, true};
    if (line.empty())
        return parsed;
    if (std::string("^-#@~!").find(line[0]) != std::string::npos)
        parsed.path = line.substr(1);
    parsed.toSend = line[0] != '~' && line[0] != '!';
    return parsed;
}

// The lines of a flow file, without their line ends and without empty lines.
bool readFlowLines(const std::string& path, std::vector<FlowLine>& lines) {
    platform::File file;
    if (!file.open(path, platform::FileMode::ReadBinary))
        return false;
    std::string bytes;
    char buffer[4096];
    for (std::size_t got = 0; (got = file.read(buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(flowLine(line));
    }
    return true;
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One zone's folder: its zone when it is a sibling (0 for the outbound's own).
struct ZoneFolder {
    std::string path;
    int zone;
};

class Listing {
  public:
    Listing(bool json, MessageWriter& writer) : json_(json), writer_(writer) {}

    void zone(const ZoneFolder& folder);
    const std::string& problems() const { return problems_; }

  private:
    void folder(const std::string& path, const std::string& node, int zone);
    void packet(const std::string& path, const std::string& address, char flavour,
                const FlowAttachments& flow);
    // `lines` is none when the flow file could not be read.
    void flow(const std::string& path, const std::string& address, char flavour,
              const std::optional<std::vector<FlowLine>>& lines);

    const bool json_;
    MessageWriter& writer_;
    std::string problems_;
};

std::string addressOf(int zone, int net, int node, int point) {
    std::string text = zone != 0 ? std::to_string(zone) + ":" : "";
    text += std::to_string(net) + "/" + std::to_string(node);
    return point != 0 ? text + "." + std::to_string(point) : text;
}

void Listing::zone(const ZoneFolder& folder) {
    this->folder(folder.path, "", folder.zone);
}

// `node` is the NNNNnnnn of a point folder's node; empty for a zone's folder.
void Listing::folder(const std::string& path, const std::string& node, int zone) {
    std::vector<std::string> names;
    if (!platform::listDirectory(path, names)) {
        problems_ += path + ": cannot be listed\n";
        return;
    }
    // Each flow file is read once, before the packets, whose subjects name the files the
    // node's flow files send, by bare name.
    std::map<std::string, std::optional<std::vector<FlowLine>>> flows; // by name
    std::map<std::string, FlowAttachments> attachments;                // by stem
    for (const std::string& name : names) {
        const std::string spelled = lower(name);
        if (spelled.size() != 12 || spelled[8] != '.' || spelled.substr(10) != "lo")
            continue;
        std::vector<FlowLine> lines;
        if (!readFlowLines(platform::joinHostPath(path, name), lines)) {
            flows[name] = std::nullopt;
            continue;
        }
        for (const FlowLine& line : lines)
            if (line.toSend)
                attachments[spelled.substr(0, 8)].emplace(baseName(line.path), line.path);
        flows[name] = std::move(lines);
    }
    for (const std::string& name : names) {
        const std::string spelled = lower(name);
        if (spelled.size() != 12 || spelled[8] != '.' || !isHex(spelled.substr(0, 8)))
            continue;
        const std::string stem = spelled.substr(0, 8);
        const std::string extension = spelled.substr(9);
        const std::string full = platform::joinHostPath(path, name);
        if (node.empty() && extension == "pnt") {
            folder(full, stem, zone);
            continue;
        }
        const std::string address =
            node.empty() ? addressOf(zone, hexValue(stem.substr(0, 4)), hexValue(stem.substr(4)), 0)
                         : addressOf(zone, hexValue(node.substr(0, 4)), hexValue(node.substr(4)),
                                     hexValue(stem));
        if (extension.substr(1) == "ut")
            packet(full, address, extension[0], attachments[stem]);
        else if (extension.substr(1) == "lo")
            flow(full, address, extension[0], flows[name]);
    }
}

void Listing::packet(const std::string& path, const std::string& address, char flavour,
                     const FlowAttachments& flow) {
    if (!json_)
        platform::consoleWrite("Packet " + address + " " + flavourName(flavour) + ": " + path +
                               "\n");
    const std::string problem = showPacket(path, writer_, &flow);
    if (!problem.empty())
        problems_ += path + ": " + problem + "\n";
}

bool isTicName(const std::string& path) {
    return path.size() > 4 && text::equalsIgnoringAsciiCase(path.substr(path.size() - 4), ".tic");
}

// A line's prefix says what the mailer does with the file; a line that names nothing to send
// is not looked for.
void Listing::flow(const std::string& path, const std::string& address, char flavour,
                   const std::optional<std::vector<FlowLine>>& lines) {
    if (!lines) {
        problems_ += path + ": cannot be opened\n";
        return;
    }
    if (!json_)
        platform::consoleWrite("Flow file " + address + " " + flavourName(flavour) + ": " + path +
                               "\n");
    for (const FlowLine& line : *lines) {
        const bool exists = line.toSend && platform::pathExists(line.path);
        if (json_) {
            platform::consoleWrite("{\"flow_file\":" + text::jsonString(path) +
                                   ",\"address\":" + text::jsonString(address) +
                                   ",\"line\":" + text::jsonString(line.line) +
                                   ",\"exists\":" + (exists ? "true" : "false") + "}\n");
        } else {
            platform::consoleWrite("    " + line.line +
                                   (line.toSend && !exists ? " (not found)" : "") + "\n");
        }
    }
    // The TICs that wait with the node's files, each shown under its flow file.
    std::string fileBefore; // the TIC's file stands in the line before it
    for (const FlowLine& line : *lines) {
        const bool tic = line.toSend && isTicName(line.path);
        if (tic && platform::pathExists(line.path)) {
            const std::string problem = showTic(line.path, json_, fileBefore);
            if (!problem.empty())
                problems_ += line.path + ": " + problem + "\n";
        }
        fileBefore = tic ? "" : line.path;
    }
}

// The outbound's own folder, then its siblings `NAME.zzz` in byte order.
std::vector<ZoneFolder> zoneFolders(const std::string& outbound) {
    std::vector<ZoneFolder> folders = {{outbound, 0}};
    const std::string trimmed = platform::withoutTrailingHostSeparators(outbound);
    const std::string parent = platform::hostDirectoryOf(trimmed);
    const std::string name = platform::hostNameOf(trimmed);
    std::vector<std::string> names;
    platform::listDirectory(parent, names);
    for (const std::string& entry : names) {
        const std::string suffix = entry.size() == name.size() + 4 ? entry.substr(name.size()) : "";
        if (suffix.size() == 4 && suffix[0] == '.' && isHex(suffix.substr(1)) &&
            text::equalsIgnoringAsciiCase(entry.substr(0, name.size()), name) &&
            platform::isHostDirectory(platform::joinHostPath(parent, entry)))
            folders.push_back({platform::joinHostPath(parent, entry), hexValue(suffix.substr(1))});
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
    return listing.problems();
}

} // namespace msgview
