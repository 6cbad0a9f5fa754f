/*
 * Turns a finished CheckReport into a single JSON object, put together by string concatenation.
 * reportJson lays out the outer object and hands its lists to array, which calls one small
 * function per item; sendJson nests the same way for a file's messages and outbound slots. Text
 * from the report goes through text::jsonString, which supplies the quotes, while key names,
 * braces and commas are literals here. A new member therefore has to bring its own leading comma,
 * and an optional one has to keep that comma inside its conditional.
 */
#include "driver/check/check_report.h"
#include "text/json_string.h"

#include <cstdio>
#include <string>

namespace driver {

namespace {

// An absent text becomes a bare null and an empty one a quoted empty string, so a reader can tell
// "not given" from "given as nothing".
std::string optionalText(const std::optional<std::string>& text) {
    return text ? text::jsonString(*text) : "null";
}

// std::to_string on a bool would give 1 or 0, which JSON does not take as a truth value.
std::string truth(bool value) {
    return value ? "true" : "false";
}

// `[a,b,...]` of the items, each turned into JSON by `item`.
template <typename Items, typename Item> std::string array(const Items& items, Item item) {
    std::string out = "[";
    for (const auto& each : items) {
        // Before the first item out holds only "[", so a length above 1 means an item came before
        // and a comma is due: "[", "[a", "[a,b", "[a,b]". This relies on item never returning
        // empty text. An empty list gives "[]".
        if (out.size() > 1)
            out += ',';
        out += item(each);
    }
    return out + ']';
}

// is_default says that no value was given; a value written out that equals the default still
// yields false. "on" appears only where s.on holds something. The conditionals need their
// parentheses, as + binds tighter than ?:.
std::string settingJson(const SettingReport& s) {
    return "{\"key\":" + text::jsonString(s.key) + ",\"value\":" + optionalText(s.value) +
           ",\"default\":" + (s.defaultText ? text::jsonString(s.defaultText) : "null") +
           ",\"is_default\":" + truth(!s.value) + ",\"lines\":" + std::to_string(s.lines) +
           (s.on ? ",\"on\":" + truth(*s.on) : "") + "}";
}

// "ok" and "problem" both come from p.problem, so they cannot contradict each other. host_path is
// null when the path could not be mapped, and "exists" is derived from the kind.
std::string pathJson(const PathReport& p) {
    const platform::PathAccess& a = p.access;
    return "{\"setting\":" + text::jsonString(p.setting) + ",\"path\":" + text::jsonString(p.path) +
           ",\"host_path\":" + (a.mapped ? text::jsonString(a.hostPath) : "null") +
           ",\"exists\":" + truth(a.kind != platform::PathAccess::Kind::Missing) +
           ",\"type\":" + text::jsonString(platform::kindName(a.kind)) +
           ",\"readable\":" + truth(a.readable) + ",\"writable\":" + truth(a.writable) +
           ",\"use\":" + text::jsonString(p.use) + ",\"ok\":" + truth(p.problem.empty()) +
           ",\"problem\":" + (p.problem.empty() ? "null" : text::jsonString(p.problem)) + "}";
}

// Only whether a TIC password is set goes out, not the password. The member is left out altogether
// when d.ticPassword is empty.
std::string destinationJson(const DestinationReport& d) {
    return "{\"address\":" + text::jsonString(d.address) + ",\"zone\":" + std::to_string(d.zone) +
           ",\"net\":" + std::to_string(d.net) + ",\"node\":" + std::to_string(d.node) +
           ",\"point\":" + std::to_string(d.point) + ",\"name\":" + text::jsonString(d.name) +
           (d.ticPassword ? ",\"tic_password_set\":" + truth(*d.ticPassword) : "") + "}";
}

// A slot without a packet shows its packet as a string, not as null: OutboundLook fills that name
// only when it looks with a packet.
std::string outboundJson(const OutboundSlot& o) {
    return "{\"destination\":" + text::jsonString(o.destination) +
           ",\"packet\":" + text::jsonString(o.packet) +
           ",\"packet_exists\":" + truth(o.packetExists) + ",\"flow\":" + text::jsonString(o.flow) +
           ",\"flow_exists\":" + truth(o.flowExists) +
           ",\"new_folders\":" + array(o.newFolders, text::jsonString) + "}";
}

// description and description_from come as a pair or not at all.
std::string sendJson(const PlannedFile& f) {
    return "{\"name\":" + text::jsonString(f.name) + ",\"size\":" + std::to_string(f.size) +
           ",\"messages\":" +
           array(f.messages,
                 [](const MessageSlot& m) {
                     return "{\"number\":" + std::to_string(m.number) +
                            ",\"destination\":" + text::jsonString(m.destination) + "}";
                 }) +
           ",\"outbound\":" + array(f.outbound, outboundJson) +
           (f.description ? ",\"description\":" + text::jsonString(*f.description) +
                                ",\"description_from\":" + text::jsonString(f.descriptionSource)
                          : "") +
           "}";
}

// A size that is not known becomes null, which keeps it apart from the 0 of an empty file.
std::string passOverJson(const PassedOverFile& f) {
    return "{\"name\":" + text::jsonString(f.name) +
           ",\"size\":" + (f.size ? std::to_string(*f.size) : "null") +
           ",\"why\":" + text::jsonString(f.why) + "}";
}

// Only the packet side of the uplink's slot is written; its flow file and new folders do not
// appear in this object.
std::string announcementJson(const AnnouncementReport& a) {
    return "{\"area\":" + text::jsonString(a.area) +
           ",\"to\":" + text::jsonString(a.uplink.destination) +
           ",\"packet\":" + text::jsonString(a.uplink.packet) +
           ",\"packet_exists\":" + truth(a.uplink.packetExists) +
           ",\"files\":" + std::to_string(a.files) + "}";
}

} // namespace

// file_area and announcement are left out when absent, whereas fatal is present in every report
// and null when there is no fatal line.
std::string reportJson(const CheckReport& report) {
    return "{\"checked_as\":" + text::jsonString(report.user) +
           ",\"configuration_file\":" + text::jsonString(report.configurationFile) +
           ",\"configuration_found\":" + truth(report.configurationFound) +
           ",\"settings\":" + array(report.settings, settingJson) +
           ",\"paths\":" + array(report.paths, pathJson) + ",\"unknown_keys\":" +
           array(report.unknownKeys,
                 [](const UnknownKey& k) {
                     return "{\"key\":" + text::jsonString(k.key) +
                            ",\"nearest\":" + optionalText(k.nearest) + "}";
                 }) +
           ",\"destinations\":" + array(report.destinations, destinationJson) +
           (report.fileArea ? ",\"file_area\":" + text::jsonString(*report.fileArea) : "") +
           ",\"send\":" + array(report.sends, sendJson) +
           (report.announcement ? ",\"announcement\":" + announcementJson(*report.announcement)
                                : "") +
           ",\"pass_over\":" + array(report.passedOver, passOverJson) + ",\"warnings\":" +
           array(report.warnings,
                 [](const CheckWarning& w) {
                     return "{\"setting\":" + optionalText(w.setting) +
                            ",\"value\":" + optionalText(w.value) +
                            ",\"text\":" + text::jsonString(w.text) + "}";
                 }) +
           ",\"fatal\":" + optionalText(report.fatalLine) +
           ",\"status\":" + std::to_string(report.exitStatus()) + "}";
}

} // namespace driver
