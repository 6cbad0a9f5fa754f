// The run settings, as plain data: every configuration key the run uses, read in a fixed order
// with its default and its checks before any directory is scanned or any file written; the
// PRIORITY words, the destination list and the letter among them. The check (talven --check)
// reads them through the same steps.
#pragma once

#include "driver/run/status.h"
#include "driver/run/warnings.h"
#include "driver/settings/text_limit.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace config {
class KeyedSnapshot;
} // namespace config

namespace driver {

// One TO_ADDRESS and the TO_USER_NAME of the same occurrence.
struct Destination {
    std::string address;       // at most 22 characters
    std::string userName;      // at most 36 characters
    std::string ticPassword{}; // TIC_PASSWORD, at most 8 characters; empty: none
};

struct RunSettings {
    std::string logFile;
    std::string scanDirectory; // ends in a separator
    std::string scanPattern;   // the scan directory followed by SCAN_PATTERN
    // Where the files the scan finds stand, as a subject names them: the scan directory and
    // the directory part of SCAN_PATTERN, if any; ends in a separator.
    std::string fileDirectory;
    // The same as the host spells it, for flow lines; ends in the host's separator. Only with
    // OUTBOUND_DIR.
    std::string fileHostDirectory;
    std::string fromAddress;  // FROM_ADDRESS as written; a run refuses one that is no address
    std::string fromUserName; // FROM_USER_NAME as the reader returned it; may be empty
    std::vector<Destination> destinations;
    bool rescanRequested = false;
    std::string rescanFlagPath;       // empty unless a rescan is requested
    std::uint16_t priority = 0;       // the attribute bits of PRIORITY
    std::string letterFile;           // the letter's path as the run opens it
    std::string letter;               // at most kTextLimit bytes, none of them NUL
    std::string messageDirectory;     // ends in a separator; empty when only OUTBOUND_DIR is set
    std::string messageSearchPattern; // the message directory followed by *.msg
    std::string outboundDirectory;    // the host path, no separator at the end; empty when unset
    std::int16_t outboundZone = 0;    // the zone whose outbound OUTBOUND_DIR is
    std::string packetPassword;       // at most 8 characters
    bool withFileList = false;        // ADD_FILELIST
    bool longNames = false;           // LONG_NAMES: the scan offers long names too
    // MIN_FILE_AGE: a file modified less than this long ago is still being written (a copy,
    // an upload) and waits for a later run; 0 takes every file.
    std::chrono::seconds minFileAge{0};
    // TALVEN_LOCK_WAIT, read once with the settings: how long the run waits for the run lock
    // and for each node's busy flag.
    std::chrono::milliseconds lockWait{0};
    // FILE_AREA: the file echo every new file is hatched into, a TIC per destination (each a
    // downlink of the area); empty when unset. Only with OUTBOUND_DIR.
    std::string fileArea;
    std::string fileAreaDescription; // FILE_AREA_DESCRIPTION, at most 80 characters
    std::string fileDescription;     // FILE_DESCRIPTION; empty: each file's name
    // ANNOUNCE_AREA: the echo that hears of every file hatched, in a message the uplink at
    // ANNOUNCE_TO (zone filled in) gets in its packet; both empty when unset. Only with
    // FILE_AREA.
    std::string announceArea;
    std::string announceTo;
    // The mode of a TIC that carries a password: no more readable than the configuration
    // file that holds it, 0640 where its group may read it, else 0600.
    unsigned secretTicMode = 0600;
    // What the check tells of the destination list: repeats that the run sends to once, and
    // addresses the stored-message mode writes although they do not parse.
    std::vector<std::string> destinationNotes;
};

// What a subject puts before each file name: the file directory, or nothing when the run only
// writes into the outbound, whose subjects hold bare names.
std::string subjectDirectory(const RunSettings& settings);

// The host path of a DOS directory as a mailer must be given it: absolute, every component
// as the host spells it, ending in the host's separator.
std::string hostDirectoryPath(const std::string& dosDirectory);

// What reading does after a fatal step.
enum class AfterFatal {
    Stop, // a run: the first fatal status ends it
    GoOn, // the check: every later step is still taken, to find every problem at once
};

// Reads every setting in the run's order; `programPath` gives the LOG_FILE default. Returns
// the first fatal status, or ok.
Status readSettings(config::KeyedSnapshot& reader, const std::string& programPath,
                    RunSettings& settings, Warnings& warnings,
                    AfterFatal afterFatal = AfterFatal::Stop);

// The attribute bits of the word the value begins with, in any case: HOLD gives Hold for
// pickup, CRASH gives Crash, NORMAL gives none (so Holding counts as HOLD, HOL as nothing).
// Nothing when the value begins with none of them.
std::optional<std::uint16_t> priorityBits(const std::string& value);

// Reads TO_ADDRESS occurrences 1, 2, 3, ... until one is missing or empty. A TO_USER_NAME
// that is missing takes the reader's not-found text; one the reader returns no text for
// (file unreadable, no memory) is left empty. Names longer than 36 characters are cut.
Status readDestinations(config::KeyedSnapshot& reader, std::vector<Destination>& destinations);

// Reads the first kTextLimit (8192) bytes of the letter file (talven.msg by default, its name given
// in `fileName`) as they are. The message text is a terminated string, so the letter ends at its
// first NUL byte, if any.
Status readLetter(config::KeyedSnapshot& reader, std::string& fileName, std::string& letter);

} // namespace driver
