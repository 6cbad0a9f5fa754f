#include "driver/help_text.h"

#include "driver/command_line.h"
#include "platform/console.h"

namespace talven {

namespace {

// Each line fits 79 columns, so that the text reads on any terminal.
const char* const kIntroLines[] = {
    "Reads <configurationFileName> (NAME below) with .CNF as its extension, or",
    "without a name the program's own path with .CNF, and file-attaches the new",
    "files of SCAN_DIR to netmail messages in MESSAGE_DIR, noting them in LOG_FILE.",
};

const char* const kOptionLines[] = {
    "Options, which stand before the name:",
    "  --check [NAME]  read the configuration as a run would; report, change nothing",
    "  --json          with --check: print the report as one JSON object",
    "  --help, -h      print this text",
    "  --version       print the name and version",
    "  --              end of options: the name after it may begin with -",
    "  ?               as the last argument: print the usage line only (status 1)",
};

const char* const kSettingLines[] = {
    "Settings, one KEY = value line each in the configuration file:",
    "  LOG_FILE        the sent-file log (default: the program's path with .LOG)",
    "  SCAN_DIR        the watched directory (default: the current directory)",
    "  SCAN_PATTERN    the files to send, a DOS wildcard (default: *.*)",
    "  FROM_ADDRESS    this system's address, zone:net/node[.point] (required)",
    "  FROM_USER_NAME  the sender's name (default: the program's name and version)",
    "  TO_ADDRESS      a destination address; repeat for more (required)",
    "  TO_USER_NAME    the recipient's name; the n-th pairs with the n-th TO_ADDRESS",
    "  PRIORITY        HOLD, CRASH or NORMAL (required)",
    "  LETTER_FILE     the text of every message (default: talven.msg)",
    "  MESSAGE_DIR     the mailer's netmail directory (required without OUTBOUND_DIR)",
    "  OUTBOUND_DIR    the mailer's BinkleyTerm-style outbound: packets and flow",
    "                  files go there directly (with MESSAGE_DIR, a copy marked Sent)",
    "  OUTBOUND_ZONE   the zone of OUTBOUND_DIR (default: the zone of FROM_ADDRESS)",
    "  PACKET_PASSWORD the password of new packets, up to 8 characters (default none)",
    "  ADD_FILELIST    Yes: end each message with a table of its attached files",
    "  INIT_SCAN       Yes: create DBRIDGE.RSN in DBRIDGE_DIR at the end of a run",
    "  DBRIDGE_DIR     where DBRIDGE.RSN goes (required with INIT_SCAN = Yes)",
    "Drive letters stand for the host directories that TALVEN_DRIVE_A to",
    "TALVEN_DRIVE_Z name; C: is / when its variable is unset. TALVEN_LOCK_WAIT is",
    "how many seconds a run waits for another to let go of MESSAGE_DIR (or of",
    "OUTBOUND_DIR without it), and for each node's busy flag (60).",
};

const char* const kExitLines[] = {
    "Exit status: 0 after a run that reached its end, warnings or not; 1 after a",
    "fatal error or the usage line; 2 for an unknown option. See talven(1).",
};

template <std::size_t Count> void writeLines(const char* const (&lines)[Count]) {
    for (const char* line : lines)
        host::consoleLine(line);
}

} // namespace

void writeHelp() {
    host::consoleLine(kUsage);
    host::consoleEndLine();
    writeLines(kIntroLines);
    host::consoleEndLine();
    writeLines(kOptionLines);
    host::consoleEndLine();
    writeLines(kSettingLines);
    host::consoleEndLine();
    writeLines(kExitLines);
}

} // namespace talven
