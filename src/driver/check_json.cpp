/*
 * Turns a finished CheckReport into one JSON object by joining strings. reportJson goes through
 * the report in a fixed order and hands each list to array, which calls a small function for each
 * item; nested lists, such as a file's messages and outbound slots, take the same path. Text from
 * the report passes through quoted, while keys, commas and braces are literals that have to be
 * kept balanced by hand. Nothing is kept between calls, and the caller gets the string to write
 * out.
 */
#include "driver/check_report.h"

#include <cstdio>
#include <string>

namespace driver {

namespace {

// A JSON string of the bytes: bytes from 0x7F up stand for themselves as code points
// (\u0080 ...), so that any name, valid UTF-8 or not, gives valid JSON.
std::string quoted(const std::string& bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string optionalText(const std::optional<std::string>& text) {
    return text ? quoted(*text) : "null";
}

std::string truth(bool value) {
    return value ? "true" : "false";
}

// `[a,b,...]` of the items, each turned into JSON by `item`.
template <typename Items, typename Item> std::string array(const Items& items, Item item) {
    std::string out = "[";
    for (const auto& each : items) {
        // A size of 1 means only the bracket is there, so the first item gets no comma. This needs
        // `item` to return some text each time; an empty list gives [].
        if (out.size() > 1)
            out += ',';
        out += item(each);
    }
    return out + ']';
}

std::string settingJson(const SettingReport& s) {
    // "is_default" comes from the value being absent, so a key set to the same text as its default
    // still gives false. "on" is left out altogether when unset. Each ?: needs its own
    // parentheses, because + binds tighter.
    return "{\"key\":" + quoted(s.key) + ",\"value\":" + optionalText(s.value) +
           ",\"default\":" + (s.defaultText ? quoted(s.defaultText) : "null") +
           ",\"is_default\":" + truth(!s.value) + ",\"lines\":" + std::to_string(s.lines) +
           (s.on ? ",\"on\":" + truth(*s.on) : "") + "}";
}

std::string pathJson(const PathReport& p) {
    const platform::PathAccess& a = p.access;
    // "exists" is taken from the kind, so a path that is neither readable nor writable can still
    // exist. An empty problem text gives both "ok" true and "problem" null, which keeps the two in
    // step.
    return "{\"setting\":" + quoted(p.setting) + ",\"path\":" + quoted(p.path) +
           ",\"host_path\":" + (a.mapped ? quoted(a.hostPath) : "null") +
           ",\"exists\":" + truth(a.kind != platform::PathAccess::Kind::Missing) +
           ",\"type\":" + quoted(platform::kindName(a.kind)) +
           ",\"readable\":" + truth(a.readable) + ",\"writable\":" + truth(a.writable) +
           ",\"use\":" + quoted(p.use) + ",\"ok\":" + truth(p.problem.empty()) +
           ",\"problem\":" + (p.problem.empty() ? "null" : quoted(p.problem)) + "}";
}

std::string destinationJson(const DestinationReport& d) {
    // "tic_password_set" has three outcomes: left out when unset, else true or false. The held
    // value has to be read, since testing only that one is there would turn a held false into
    // true. The password itself is not written.
    return "{\"address\":" + quoted(d.address) + ",\"zone\":" + std::to_string(d.zone) +
           ",\"net\":" + std::to_string(d.net) + ",\"node\":" + std::to_string(d.node) +
           ",\"point\":" + std::to_string(d.point) + ",\"name\":" + quoted(d.name) +
           (d.ticPassword ? ",\"tic_password_set\":" + truth(*d.ticPassword) : "") + "}";
}

std::string outboundJson(const OutboundSlot& o) {
    // "packet" is written as a string even when OutboundLook gave the slot no packet name; it does
    // not become null.
    return "{\"destination\":" + quoted(o.destination) + ",\"packet\":" + quoted(o.packet) +
           ",\"packet_exists\":" + truth(o.packetExists) + ",\"flow\":" + quoted(o.flow) +
           ",\"flow_exists\":" + truth(o.flowExists) +
           ",\"new_folders\":" + array(o.newFolders, quoted) + "}";
}

std::string sendJson(const PlannedFile& f) {
    // "description" and "description_from" hang on one test, so a source is never given without
    // its text.
    return "{\"name\":" + quoted(f.name) + ",\"size\":" + std::to_string(f.size) +
           ",\"messages\":" +
           array(f.messages,
                 [](const MessageSlot& m) {
                     return "{\"number\":" + std::to_string(m.number) +
                            ",\"destination\":" + quoted(m.destination) + "}";
                 }) +
           ",\"outbound\":" + array(f.outbound, outboundJson) +
           (f.description ? ",\"description\":" + quoted(*f.description) +
                                ",\"description_from\":" + quoted(f.descriptionSource)
                          : "") +
           "}";
}

std::string passOverJson(const PassedOverFile& f) {
    // An unset size becomes null, which keeps it apart from the 0 of an empty file.
    return "{\"name\":" + quoted(f.name) +
           ",\"size\":" + (f.size ? std::to_string(*f.size) : "null") +
           ",\"why\":" + quoted(f.why) + "}";
}

} // namespace

std::string reportJson(const CheckReport& report) {
    // "file_area" is left out when unset, while "fatal" is always present and null without a fatal
    // line. The status is asked of the report, not worked out here from "fatal".
    return "{\"checked_as\":" + quoted(report.user) +
           ",\"configuration_file\":" + quoted(report.configurationFile) +
           ",\"configuration_found\":" + truth(report.configurationFound) +
           ",\"settings\":" + array(report.settings, settingJson) +
           ",\"paths\":" + array(report.paths, pathJson) + ",\"unknown_keys\":" +
           array(report.unknownKeys,
                 [](const UnknownKey& k) {
                     return "{\"key\":" + quoted(k.key) +
                            ",\"nearest\":" + optionalText(k.nearest) + "}";
                 }) +
           ",\"destinations\":" + array(report.destinations, destinationJson) +
           (report.fileArea ? ",\"file_area\":" + quoted(*report.fileArea) : "") +
           ",\"send\":" + array(report.sends, sendJson) +
           ",\"pass_over\":" + array(report.passedOver, passOverJson) + ",\"warnings\":" +
           array(report.warnings,
                 [](const CheckWarning& w) {
                     return "{\"setting\":" + optionalText(w.setting) +
                            ",\"value\":" + optionalText(w.value) + ",\"text\":" + quoted(w.text) +
                            "}";
                 }) +
           ",\"fatal\":" + optionalText(report.fatalLine) +
           ",\"status\":" + std::to_string(report.exitStatus()) + "}";
}

} // namespace driver
