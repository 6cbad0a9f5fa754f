// The settings a configuration file may hold: one row each, in the order the help text and the
// check report list them. A new setting gets its row here and its step in settings.cpp.
#pragma once

#include <cstddef>
#include <string>

namespace driver {

struct SettingInfo {
    const char* key;
    // What a missing key stands for, as a person reads it; null for a key the run requires.
    const char* defaultText;
    // The key may stand on several lines (the destination list).
    bool repeatable;
    // The key's line in the help text.
    const char* summary;
    // A switch: on only when the whole value is Yes, in any case.
    bool isSwitch = false;
};

inline constexpr SettingInfo kSettingTable[] = {
    {"LOG_FILE", "the program's path with .LOG", false,
     "the sent-file log (default: the program's path with .LOG)"},
    {"SCAN_DIR", "the current directory", false,
     "the watched directory (default: the current directory)"},
    {"SCAN_PATTERN", "*.*", false, "the files to send, a DOS wildcard (default: *.*)"},
    {"FROM_ADDRESS", nullptr, false, "this system's address, zone:net/node[.point] (required)"},
    {"FROM_USER_NAME", "TALVEN 1.10", false,
     "the sender's name (default: the program's name and version)"},
    {"TO_ADDRESS", nullptr, true, "a destination address; repeat for more (required)"},
    {"TO_USER_NAME", "<Symbvar not found>", true,
     "the recipient's name; the n-th pairs with the n-th TO_ADDRESS"},
    {"PRIORITY", nullptr, false, "HOLD, CRASH or NORMAL (required)"},
    {"LETTER_FILE", "talven.msg", false, "the text of every message (default: talven.msg)"},
    {"MESSAGE_DIR", nullptr, false,
     "the mailer's netmail directory (required without OUTBOUND_DIR)"},
    {"OUTBOUND_DIR", "none", false,
     "the mailer's BinkleyTerm-style outbound: packets and flow files go there"},
    {"OUTBOUND_ZONE", "the zone of FROM_ADDRESS", false,
     "the zone of OUTBOUND_DIR (default: the zone of FROM_ADDRESS)"},
    {"PACKET_PASSWORD", "none", false, "the password of new packets, up to 8 characters"},
    {"ADD_FILELIST", "No", false, "Yes: end each message with a table of its attached files", true},
    {"INIT_SCAN", "No", false, "Yes: create DBRIDGE.RSN in DBRIDGE_DIR at the end of a run", true},
    {"DBRIDGE_DIR", "none", false, "where DBRIDGE.RSN goes (required with INIT_SCAN = Yes)"},
    {"LONG_NAMES", "No", false, "Yes: send files whose names are not 8.3 names too", true},
};

// The row of `key`, compared without regard to ASCII case; null when it is no setting.
const SettingInfo* findSetting(const std::string& key);

// The setting whose name is closest to `key` when it is close enough to be a slip of the
// finger (a letter or two wrong, missing, extra or swapped); null otherwise.
const SettingInfo* nearestSetting(const std::string& key);

} // namespace driver
