#include "driver/run/command_line.h"

#include "driver/settings/setting_table.h"
#include "fido/version.h"
#include "platform/console.h"
#include "platform/dos_path.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace driver {

namespace {

struct Option {
    const char* spelling;
    Request request; // Request::Run for an option that only sets a flag
};

constexpr const char* kJson = "--json";
constexpr const char* kQuiet = "--quiet";
constexpr const char* kQuietShort = "-q";

// The options and what each asks for. An option that needs more than a request of its own
// (a value, or a flag beside another option) gets its own field in CommandLine.
constexpr Option kOptions[] = {
    {"--check", Request::Check}, {kJson, Request::Run},           {"--help", Request::Help},
    {"-h", Request::Help},       {"--version", Request::Version}, {kQuiet, Request::Run},
    {kQuietShort, Request::Run},
};

const Option* findOption(const char* argument) {
    for (const Option& option : kOptions) {
        if (std::strcmp(argument, option.spelling) == 0)
            return &option;
    }
    return nullptr;
}

bool beginsWith(const char* argument, char first) {
    return argument != nullptr && argument[0] == first;
}

// Reads the options from argv[1] on; returns the index of the first argument after them.
int readOptions(int argc, const char* const* argv, CommandLine& commandLine) {
    int next = 1;
    for (; next < argc && beginsWith(argv[next], '-'); ++next) {
        if (std::strcmp(argv[next], "--") == 0)
            return next + 1;
        const Option* const option = findOption(argv[next]);
        if (option == nullptr) {
            commandLine.request = Request::UnknownOption;
            commandLine.unknownOption = argv[next];
            return next + 1;
        }
        if (option->spelling == kJson)
            commandLine.json = true;
        else if (option->spelling == kQuiet || option->spelling == kQuietShort)
            commandLine.quiet = true;
        else
            commandLine.request = option->request;
    }
    return next;
}

} // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    CommandLine commandLine;
    const int name = readOptions(argc, argv, commandLine);
    const bool readsConfiguration =
        commandLine.request == Request::Run || commandLine.request == Request::Check;
    if (readsConfiguration && name < argc && !beginsWith(argv[name], '?'))
        commandLine.configurationArgument = argv[name];
    if (commandLine.json && readsConfiguration && commandLine.request != Request::Check)
        commandLine.request = Request::JsonWithoutCheck;
    // With no arguments the last element is the program's path, which does not begin with '?'.
    if (argc > 0 && beginsWith(argv[argc - 1], '?'))
        commandLine.request = Request::Usage;
    return commandLine;
}

std::string configurationFileName(const CommandLine& commandLine, const std::string& programPath) {
    return platform::replaceExtension(commandLine.configurationArgument.value_or(programPath),
                                      ".CNF");
}

namespace {

constexpr std::size_t kRuleWidth = 54;

} // namespace

std::string bannerFirstLine() {
    return std::string(fido::kProgramName) +
           " - netmail file robot for FidoNet-technology mail systems";
}

void writeBanner() {
    platform::consoleLine(bannerFirstLine());
    platform::consoleLine("Sends the new files of a directory as file-attach netmail");
    platform::consoleWriteRule(kRuleWidth);
    platform::consoleEndLine();
    platform::consoleEndLine();
}

namespace {

// Each line fits 79 columns, so that the text reads on any terminal.
std::vector<std::string> introLines() {
    return {
        "Reads <configurationFileName> (NAME below) with .CNF as its extension, or",
        "without a name the program's own path with .CNF, and file-attaches the new",
        "files of " + settingKey(Setting::ScanDir) + " to netmail messages in " +
            settingKey(Setting::MessageDir) + ", noting them in " + settingKey(Setting::LogFile) +
            ".",
    };
}

const char* const kOptionLines[] = {
    "Options, which stand before the name:",
    "  --check [NAME]  read the configuration as a run would and report settings,",
    "                  paths, unknown keys, destinations, the files the next run",
    "                  would send or pass over, and warnings; changes nothing",
    "  --json          with --check: print the report as one JSON object",
    "  --quiet, -q     leave out the banner; warnings, errors and the exit status",
    "                  stay as they are, so a run with nothing to say says nothing",
    "  --help, -h      print this text",
    "  --version       print the name and version",
    "  --              end of options: the name after it may begin with -",
    "  ?               as the last argument: print the usage line only (status 1)",
};

constexpr const char* kSettingsCaption =
    "Settings, one KEY = value line each in the configuration file:";

std::vector<std::string> environmentLines() {
    return {
        "Drive letters stand for the host directories that TALVEN_DRIVE_A to",
        "TALVEN_DRIVE_Z name; C: is / when its variable is unset. TALVEN_LOCK_WAIT is",
        "how many seconds a run waits for another to let go of " + settingKey(Setting::MessageDir) +
            " (or of",
        settingKey(Setting::OutboundDir) + " without it), and for each node's busy flag (60).",
    };
}

// Every form of the command line, options included; `talven ?` keeps its one usage line.
const char* const kSynopsisLines[] = {
    "Usage: talven [--quiet | -q] [--] [<configurationFileName>] [?]",
    "       talven --check [--json] [--] [<configurationFileName>]",
    "       talven --help | -h | --version",
};

const char* const kExitLines[] = {
    "Exit status: 0 after a run that reached its end, warnings or not; 1 after a",
    "fatal error or the usage line; 2 for an unknown option or --json without",
    "--check; 3 after a run that sent its files but could not record every one in",
    "the log, so that the next run offers those again. --check ends with 0 when a",
    "run would reach its end, 1 when it would end with a fatal error. See talven(1).",
};

template <std::size_t Count> void writeLines(const char* const (&lines)[Count]) {
    for (const char* line : lines)
        platform::consoleLine(line);
}

void writeLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        platform::consoleLine(line);
}

// Each key in a column of 16, then its summary.
void writeSettingLines() {
    platform::consoleLine(kSettingsCaption);
    for (const SettingInfo& setting : kSettingTable) {
        std::string key = setting.key;
        key.resize(std::max<std::size_t>(key.size() + 1, 16), ' ');
        platform::consoleLine("  " + key + setting.summary);
    }
    writeLines(environmentLines());
}

} // namespace

void writeHelp() {
    writeLines(kSynopsisLines);
    platform::consoleEndLine();
    writeLines(introLines());
    platform::consoleEndLine();
    writeLines(kOptionLines);
    platform::consoleEndLine();
    writeSettingLines();
    platform::consoleEndLine();
    writeLines(kExitLines);
}

} // namespace driver
