// The run settings: every configuration key the run uses, read in a fixed order with its
// default and its checks before any directory is scanned or any file written. The check
// (talven --check) reads them through the same steps.
#pragma once

#include "driver/status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KeyedSnapshot;

namespace talven {

// One TO_ADDRESS and the TO_USER_NAME of the same occurrence.
struct Destination {
    std::string address;  // at most 22 characters
    std::string userName; // at most 36 characters
};

struct RunSettings {
    std::string logFile;
    std::string scanDirectory; // ends in a separator
    std::string scanPattern;   // the scan directory followed by SCAN_PATTERN
    std::string fromAddress;   // FROM_ADDRESS as written; a run refuses one that is no address
    std::string fromUserName;  // FROM_USER_NAME as the reader returned it; may be empty
    std::vector<Destination> destinations;
    bool rescanRequested = false;
    std::string rescanFlagPath;       // empty unless a rescan is requested
    std::uint16_t priority = 0;       // the attribute bits of PRIORITY
    std::string letterFile;           // the letter's path as the run opens it
    std::string letter;               // at most 8192 bytes, none of them NUL
    std::string messageDirectory;     // ends in a separator; empty when only OUTBOUND_DIR is set
    std::string messageSearchPattern; // the message directory followed by *.msg
    std::string outboundDirectory;    // the host path, no separator at the end; empty when unset
    std::int16_t outboundZone = 0;    // the zone whose outbound OUTBOUND_DIR is
    std::string packetPassword;       // at most 8 characters
    bool withFileList = false;        // ADD_FILELIST
    bool longNames = false;           // LONG_NAMES: the scan offers long names too
};

// What reading does after a fatal step.
enum class AfterFatal {
    Stop, // a run: the first fatal status ends it
    GoOn, // the check: every later step is still taken, to find every problem at once
};

// Reads every setting in the run's order; `programPath` gives the LOG_FILE default. Returns
// the first fatal status, or ok.
Status readSettings(KeyedSnapshot& reader, const std::string& programPath, RunSettings& settings,
                    AfterFatal afterFatal = AfterFatal::Stop);

} // namespace talven
