// The settings a configuration file may hold: one row each, in the order the help text and the
// check report list them, and by which the reader looks each key up. A new setting gets its
// Setting and its row here, and its step in settings.cpp.
#pragma once

#include "fido/version.h"

#include <cstddef>
#include <string>

namespace driver {

// Each setting, in the table's order: the reader looks a key up by its Setting, so that every
// key it reads is a row of the table, named there alone.
enum class Setting : std::size_t {
    LogFile,
    ScanDir,
    ScanPattern,
    FromAddress,
    FromUserName,
    ToAddress,
    ToUserName,
    Priority,
    LetterFile,
    MessageDir,
    OutboundDir,
    OutboundZone,
    PacketPassword,
    AddFileList,
    InitScan,
    DbridgeDir,
    LongNames,
    FileArea,
    TicPassword,
    FileAreaDescription,
    FileDescription,
    AnnounceArea,
    AnnounceTo,
    MinFileAge,
};

struct SettingInfo {
    Setting id;
    const char* key;
    // What a missing key stands for, as a person reads it; null for a key the run requires.
    const char* defaultText;
    // The key may stand on several lines (the destination list).
    bool repeatable;
    // The key's line in the help text.
    const char* summary;
    // A switch: on only when the whole value is Yes, in any case.
    bool isSwitch = false;
    // A password: the check says whether it is set, never what it is.
    bool isSecret = false;
};

inline constexpr SettingInfo kSettingTable[] = {
    {Setting::LogFile, "LOG_FILE", "the program's path with .LOG", false,
     "the sent-file log (default: the program's path with .LOG)"},
    {Setting::ScanDir, "SCAN_DIR", "the current directory", false,
     "the watched directory (default: the current directory)"},
    {Setting::ScanPattern, "SCAN_PATTERN", "*.*", false,
     "the files to send, a DOS wildcard (default: *.*)"},
    {Setting::FromAddress, "FROM_ADDRESS", nullptr, false,
     "this system's address, zone:net/node[.point] (required)"},
    {Setting::FromUserName, "FROM_USER_NAME", fido::kProgramName, false,
     "the sender's name (default: the program's name and version)"},
    {Setting::ToAddress, "TO_ADDRESS", nullptr, true,
     "a destination address; repeat for more (required)"},
    {Setting::ToUserName, "TO_USER_NAME", "<Symbvar not found>", true,
     "the recipient's name; the n-th pairs with the n-th TO_ADDRESS"},
    {Setting::Priority, "PRIORITY", nullptr, false, "HOLD, CRASH or NORMAL (required)"},
    {Setting::LetterFile, "LETTER_FILE", "talven.msg", false,
     "the text of every message (default: talven.msg)"},
    {Setting::MessageDir, "MESSAGE_DIR", nullptr, false,
     "the mailer's netmail directory (required without OUTBOUND_DIR)"},
    {Setting::OutboundDir, "OUTBOUND_DIR", "none", false,
     "the mailer's BinkleyTerm-style outbound: packets and flow files go there"},
    {Setting::OutboundZone, "OUTBOUND_ZONE", "the zone of FROM_ADDRESS", false,
     "the zone of OUTBOUND_DIR (default: the zone of FROM_ADDRESS)"},
    {Setting::PacketPassword, "PACKET_PASSWORD", "none", false,
     "the password of new packets, up to 8 characters", false, true},
    {Setting::AddFileList, "ADD_FILELIST", "No", false,
     "Yes: end each message with a table of its attached files", true},
    {Setting::InitScan, "INIT_SCAN", "No", false,
     "Yes: create DBRIDGE.RSN in DBRIDGE_DIR at the end of a run", true},
    {Setting::DbridgeDir, "DBRIDGE_DIR", "none", false,
     "where DBRIDGE.RSN goes (required with INIT_SCAN = Yes)"},
    {Setting::LongNames, "LONG_NAMES", "No", false,
     "Yes: send files whose names are not 8.3 names too", true},
    {Setting::FileArea, "FILE_AREA", "none", false,
     "a file echo: hatch every new file into it, a TIC per downlink (needs OUTBOUND_DIR)"},
    {Setting::TicPassword, "TIC_PASSWORD", "none", true,
     "a downlink's TIC password; the n-th pairs with the n-th TO_ADDRESS", false, true},
    {Setting::FileAreaDescription, "FILE_AREA_DESCRIPTION", "none", false,
     "the file echo's description, for the Areadesc line"},
    {Setting::FileDescription, "FILE_DESCRIPTION", "the file's name", false,
     "the description of a file that FILES.BBS does not describe"},
    {Setting::AnnounceArea, "ANNOUNCE_AREA", "none", false,
     "an echo: announce the files hatched into FILE_AREA there (needs ANNOUNCE_TO)"},
    {Setting::AnnounceTo, "ANNOUNCE_TO", "none", false,
     "the address of the uplink that carries ANNOUNCE_AREA for this system"},
    {Setting::MinFileAge, "MIN_FILE_AGE", "0", false,
     "seconds a file must stand unchanged before it is sent (default: 0, at once)"},
};

constexpr std::size_t kSettingCount = sizeof kSettingTable / sizeof kSettingTable[0];

constexpr bool rowsInTheirOrder() {
    for (std::size_t i = 0; i < kSettingCount; ++i) {
        if (static_cast<std::size_t>(kSettingTable[i].id) != i)
            return false;
    }
    return true;
}
static_assert(rowsInTheirOrder(), "each row of kSettingTable stands at the place of its Setting");

// The row of a setting.
constexpr const SettingInfo& settingRow(Setting setting) {
    return kSettingTable[static_cast<std::size_t>(setting)];
}

// The key of a setting, as a message names it.
inline std::string settingKey(Setting setting) {
    return settingRow(setting).key;
}

// The row of `key`, compared without regard to ASCII case; null when it is no setting.
const SettingInfo* findSetting(const std::string& key);

// The setting whose name is closest to `key` when it is close enough to be a slip of the
// finger (a letter or two wrong, missing, extra or swapped); null otherwise.
const SettingInfo* nearestSetting(const std::string& key);

} // namespace driver
