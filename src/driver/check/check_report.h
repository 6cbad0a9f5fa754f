// What talven --check found, gathered before it is printed for a person or as JSON.
#pragma once

#include "platform/path_access.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace driver {

struct SettingReport {
    std::string key;
    std::optional<std::string> value; // the first line's value; none when the key is missing
    const char* defaultText;          // null for a key the run requires
    std::size_t lines = 0;            // lines that hold the key
    std::optional<bool> on;           // for a switch with a value: whether the run takes it as on
};

struct PathReport {
    std::string setting; // the key, or CONFIGURATION for the file itself
    std::string path;    // as the run uses it
    platform::PathAccess access;
    std::string use;     // what the run does with it
    std::string problem; // empty when the run can use it as it needs
};

struct UnknownKey {
    std::string key;
    std::optional<std::string> nearest;
};

struct DestinationReport {
    std::string address; // as written
    int zone = 0, net = 0, node = 0, point = 0;
    std::string name;
    std::optional<bool> ticPassword; // with FILE_AREA: whether its TICs carry a password
};

struct MessageSlot {
    int number;
    std::string destination;
};

// Where a file would go in the outbound for one destination node.
struct OutboundSlot {
    std::string destination; // zone:net/node or zone:net/node.point, the zone filled in
    std::string packet;      // host path
    bool packetExists = false;
    std::string flow; // host path
    bool flowExists = false;
    std::vector<std::string> newFolders; // host paths a run would create, outermost first
};

struct PlannedFile {
    std::string name;
    std::int64_t size;
    std::vector<MessageSlot> messages;  // none when the messages cannot be numbered
    std::vector<OutboundSlot> outbound; // none without OUTBOUND_DIR
    // With FILE_AREA: the TICs' description of the file, and where it comes from.
    std::optional<std::string> description;
    std::string descriptionSource; // "FILES.BBS", "FILE_DESCRIPTION" or "its name"
};

// With ANNOUNCE_AREA: the echo the next run would announce its files in, and where.
struct AnnouncementReport {
    std::string area;
    OutboundSlot uplink; // its packet, the zone filled in
    std::size_t files = 0;
};

struct PassedOverFile {
    std::string name;
    std::optional<std::int64_t> size; // for files the scan offered
    std::string why;
};

// One thing a run would do that the sysop may not expect, and the setting it comes from.
struct CheckWarning {
    std::optional<std::string> setting; // the key; none for a warning of no one setting
    std::optional<std::string> value;   // the setting's value as written, when it matters
    std::string text;                   // the whole warning in words
};

struct CheckReport {
    std::string configurationFile;
    bool configurationFound = false;
    std::vector<SettingReport> settings;
    std::vector<PathReport> paths;
    std::vector<UnknownKey> unknownKeys;
    std::vector<DestinationReport> destinations;
    std::optional<std::string> fileArea; // FILE_AREA: every destination is a downlink of it
    std::vector<PlannedFile> sends;
    std::optional<AnnouncementReport> announcement;
    std::vector<PassedOverFile> passedOver;
    std::vector<CheckWarning> warnings;
    std::optional<std::string> fatalLine; // the line a run would end with
    std::string user;                     // who the check ran as, in words

    int exitStatus() const { return fatalLine ? 1 : 0; }
};

// The lines of the report for a person.
std::vector<std::string> reportLines(const CheckReport& report);
// The report as one JSON object, on one line.
std::string reportJson(const CheckReport& report);

} // namespace driver
