/*
 * Prints the help text to the console in fixed sections with an empty line between them: usage,
 * introduction, options, settings with environment variables, exit statuses. The settings come
 * from kSettingTable, so a key added there shows up here by itself; the other sections are literal
 * lines that have to be changed by hand when the behaviour they describe changes.
 */
#include "driver/help_text.h"

#include "driver/command_line.h"
#include "driver/setting_table.h"
#include "platform/console.h"

#include <algorithm>
#include <string>

namespace talven {

namespace {

// Each line fits 79 columns, so that the text reads on any terminal.
const char* const kIntroLines[] = {
    "Reads <configurationFileName> (NAME below) with .CNF as its extension, or",
    "without a name the program's own path with .CNF, and file-attaches the new",
    "files of SCAN_DIR to netmail messages in MESSAGE_DIR, noting them in LOG_FILE.",
};

// Each description starts after 18 characters, and its continuation lines are indented to match.
const char* const kOptionLines[] = {
    "Options, which stand before the name:",
    "  --check [NAME]  read the configuration as a run would and report settings,",
    "                  paths, unknown keys, destinations, the files the next run",
    "                  would send or pass over, and warnings; changes nothing",
    "  --json          with --check: print the report as one JSON object",
    "  --help, -h      print this text",
    "  --version       print the name and version",
    "  --              end of options: the name after it may begin with -",
    "  ?               as the last argument: print the usage line only (status 1)",
};

constexpr const char* kSettingsCaption =
    "Settings, one KEY = value line each in the configuration file:";

// The 60 at the end repeats kDefaultLockWait of lock_wait.cpp as text; the two have to change
// together.
const char* const kEnvironmentLines[] = {
    "Drive letters stand for the host directories that TALVEN_DRIVE_A to",
    "TALVEN_DRIVE_Z name; C: is / when its variable is unset. TALVEN_LOCK_WAIT is",
    "how many seconds a run waits for another to let go of MESSAGE_DIR (or of",
    "OUTBOUND_DIR without it), and for each node's busy flag (60).",
};

const char* const kExitLines[] = {
    "Exit status: 0 after a run that reached its end, warnings or not; 1 after a",
    "fatal error or the usage line; 2 for an unknown option or --json without",
    "--check. --check ends with 0 when a run would reach its end, 1 when it would",
    "end with a fatal error. See talven(1).",
};

// Count is deduced from the array, so a section can gain or lose lines without any other change.
template <std::size_t Count> void writeLines(const char* const (&lines)[Count]) {
    for (const char* line : lines)
        host::consoleLine(line);
}

// Each key in a column of 16, then its summary.
void writeSettingLines() {
    host::consoleLine(kSettingsCaption);
    for (const SettingInfo& setting : kSettingTable) {
        std::string key = setting.key;
        // A key that fills the column still gets a blank after it: SCAN_DIR takes 8 blanks, a key
        // of 16 characters grows to 17.
        key.resize(std::max<std::size_t>(key.size() + 1, 16), ' ');
        host::consoleLine("  " + key + setting.summary);
    }
    writeLines(kEnvironmentLines);
}

} // namespace

void writeHelp() {
    host::consoleLine(kUsage);
    host::consoleEndLine();
    writeLines(kIntroLines);
    host::consoleEndLine();
    writeLines(kOptionLines);
    host::consoleEndLine();
    writeSettingLines();
    host::consoleEndLine();
    writeLines(kExitLines);
}

} // namespace talven
