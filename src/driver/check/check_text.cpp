/*
 * Turns a finished CheckReport into lines of text, section by section in a fixed order. Small
 * helpers word one entry each, and reportLines gathers their lines in one reused body that
 * addSection puts under its caption, with a filler line when the body is empty. Control bytes are
 * escaped in a single pass over everything gathered, so the helpers pass names and values on raw;
 * the closing lines, with the run's own fatal line, are added after that pass.
 */
#include "driver/check/check_report.h"

#include <cstdio>
#include <string>

namespace driver {

namespace {

// A control byte (a name the scan passes over may hold a line feed or an escape, a value a
// tab) is shown as \xNN, so that each report line stays one line and the terminal is not
// given commands; the JSON form keeps every byte, and the fatal line stays the run's own.
std::string shown(const std::string& line) {
    // A tab becomes the four characters \x09. Bytes from 0x80 up pass unchanged, so names in UTF-8
    // or a national code page stay as they are.
    std::string out;
    for (const char c : line) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
            continue;
        }
        // Room for the backslash, the x, two hex digits and the closing null.
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(byte));
        out += escape;
    }
    return out;
}

// Pads to `width` but leaves at least one blank: at width 16 a key of 10 characters gets 6 blanks,
// while one of 16 gets 1 and pushes the rest of its line a column to the right.
std::string padded(std::string key, std::size_t width) {
    key.resize(std::max(key.size() + 1, width), ' ');
    return key;
}

std::string settingLine(const SettingReport& setting) {
    const std::string key = "  " + padded(setting.key, 16);
    // A missing key and an empty value differ: the first shows the default, the second shows "="
    // with nothing after it.
    if (!setting.value) {
        if (setting.defaultText == nullptr)
            return key + "missing (required)";
        return key + "default: " + setting.defaultText;
    }
    std::string line = key + "= " + *setting.value;
    if (setting.lines > 1)
        line += " (" + std::to_string(setting.lines) + " lines)";
    // A blank after Yes is kept in the value and cannot be seen; the switch's state can.
    if (setting.on)
        line += *setting.on ? " (on)" : " (off)";
    return line;
}

std::string accessText(const platform::PathAccess& access) {
    // For an unmapped drive and a missing entry the text ends before the rights, which would say
    // nothing about an entry that was not found.
    if (!access.mapped)
        return "drive not mapped";
    std::string text = platform::kindName(access.kind);
    if (access.kind == platform::PathAccess::Kind::Missing)
        return text;
    text += access.readable ? ", readable" : ", not readable";
    text += access.writable ? ", writable" : ", not writable";
    return text;
}

void addPathLines(const PathReport& path, std::vector<std::string>& lines) {
    // 2 blanks and the 13-wide key column make 15, so the second line starts under the path of the
    // first as long as the key has fewer than 13 characters.
    const std::string indent(15, ' ');
    lines.push_back("  " + padded(path.setting, 13) + path.path + " -> " + path.access.hostPath);
    lines.push_back(indent + accessText(path.access) + " (" + path.use +
                    "): " + (path.problem.empty() ? "ok" : path.problem));
}

// Gives ": 7.msg to 2:280/1, 8.msg to 2:280/2" for two messages, and nothing when the messages
// could not be numbered, so the caller's line then ends at the size.
std::string storedCopies(const PlannedFile& file) {
    std::string text;
    for (std::size_t i = 0; i < file.messages.size(); ++i) {
        text += i == 0 ? ": " : ", ";
        text += std::to_string(file.messages[i].number) + ".msg to " + file.messages[i].destination;
    }
    return text;
}

// An empty `slot.packet` marks a slot that gets a TIC and no packet; `storedCopy` is null when
// there is no numbered message to name.
std::string outboundLine(const OutboundSlot& slot, const MessageSlot* storedCopy) {
    std::string line = "    to " + slot.destination + ": " +
                       (slot.packet.empty() ? "a TIC beside the flow file"
                                            : "packet " + slot.packet +
                                                  (slot.packetExists ? " (added to)" : " (new)")) +
                       ", flow file " + slot.flow + (slot.flowExists ? " (added to)" : " (new)");
    if (storedCopy != nullptr)
        line += ", stored copy " + std::to_string(storedCopy->number) + ".msg";
    for (std::size_t i = 0; i < slot.newFolders.size(); ++i)
        line += (i == 0 ? "; a run would create the folder " : " and ") + slot.newFolders[i];
    return line;
}

// One line without the outbound; with it, one more for each destination.
void addSendLines(const PlannedFile& file, std::vector<std::string>& lines) {
    const std::string head = std::string(file.description ? "  hatch " : "  send ") + file.name +
                             ", " + std::to_string(file.size) + " bytes";
    // A description is present only with FILE_AREA, so it tells a hatch from a plain send; a hatch
    // names no stored copies.
    if (file.description) {
        lines.push_back(head + ", described by " + file.descriptionSource + " as \"" +
                        *file.description + "\":");
        for (const OutboundSlot& slot : file.outbound)
            lines.push_back(outboundLine(slot, nullptr));
        return;
    }
    if (file.outbound.empty()) {
        lines.push_back(head + storedCopies(file));
        return;
    }
    lines.push_back(head + ":");
    // Messages and slots pair by index. The bound matters because `messages` is empty when no
    // numbers could be given, while the slots are still there.
    for (std::size_t i = 0; i < file.outbound.size(); ++i)
        lines.push_back(
            outboundLine(file.outbound[i], i < file.messages.size() ? &file.messages[i] : nullptr));
}

std::string announcementLine(const AnnouncementReport& announcement) {
    const OutboundSlot& uplink = announcement.uplink;
    return "  announce " + std::to_string(announcement.files) +
           (announcement.files == 1 ? " file" : " files") + " in the echo " + announcement.area +
           " to " + uplink.destination + ": packet " + uplink.packet +
           (uplink.packetExists ? " (added to)" : " (new)");
}

std::string passOverLine(const PassedOverFile& file) {
    std::string line = "  pass over " + file.name;
    if (file.size)
        line += ", " + std::to_string(*file.size) + " bytes";
    return line + ": " + file.why;
}

void addSection(const char* caption, std::vector<std::string>& lines,
                const std::vector<std::string>& body, const char* whenEmpty) {
    lines.emplace_back("");
    lines.emplace_back(caption);
    // The caption is printed even for an empty body, so a reader can tell "nothing found" from
    // "not looked at".
    if (body.empty())
        lines.push_back(std::string("  ") + whenEmpty);
    lines.insert(lines.end(), body.begin(), body.end());
}

} // namespace

std::vector<std::string> reportLines(const CheckReport& report) {
    std::vector<std::string> lines;
    // What the check may see depends on who runs it: check as the unit's user.
    lines.push_back("Checked as " + report.user);
    lines.push_back("Configuration file: " + report.configurationFile +
                    (report.configurationFound ? "" : ": not found"));

    std::vector<std::string> body;
    for (const SettingReport& setting : report.settings)
        body.push_back(settingLine(setting));
    addSection("Settings:", lines, body, "");

    body.clear();
    for (const PathReport& path : report.paths)
        addPathLines(path, body);
    addSection("Paths:", lines, body, "none");

    body.clear();
    for (const UnknownKey& unknown : report.unknownKeys) {
        std::string line = "  " + unknown.key + ": not a setting";
        if (unknown.nearest)
            line += "; did you mean " + *unknown.nearest + "?";
        body.push_back(line);
    }
    addSection("Keys that are no settings:", lines, body, "none");

    body.clear();
    for (std::size_t i = 0; i < report.destinations.size(); ++i) {
        const DestinationReport& d = report.destinations[i];
        // The password note has three states: left out without a file echo, else set or not set.
        body.push_back(
            "  " + std::to_string(i + 1) + ". " + d.address + " (zone " + std::to_string(d.zone) +
            ", net " + std::to_string(d.net) + ", node " + std::to_string(d.node) + ", point " +
            std::to_string(d.point) + "), name " + d.name +
            (d.ticPassword ? *d.ticPassword ? ", TIC password set" : ", no TIC password" : ""));
    }
    addSection("Destinations:", lines, body, "none");
    if (report.fileArea)
        lines.push_back("  each a downlink of the file echo " + *report.fileArea +
                        ": every new file is hatched to it with a TIC");

    body.clear();
    for (const PlannedFile& file : report.sends)
        addSendLines(file, body);
    if (report.announcement)
        body.push_back(announcementLine(*report.announcement));
    // Passed-over files join the same body, so "nothing to send" stands only where there is no
    // send, no announcement and no passed-over file.
    for (const PassedOverFile& file : report.passedOver)
        body.push_back(passOverLine(file));
    addSection("The next run:", lines, body, "nothing to send");

    body.clear();
    for (const CheckWarning& warning : report.warnings)
        body.push_back("  " + warning.text);
    addSection("Warnings:", lines, body, "none");

    // This must come before the fatal line is added, or a control byte in that line would be
    // escaped and no longer match what the run prints.
    for (std::string& line : lines)
        line = shown(line);
    lines.emplace_back("");
    // The run's own line, byte for byte as the run prints it.
    if (report.fatalLine) {
        lines.emplace_back("A run would end with this line (status 1):");
        lines.push_back(*report.fatalLine);
    } else {
        lines.emplace_back("A run would reach its end (status 0).");
    }
    return lines;
}

} // namespace driver
