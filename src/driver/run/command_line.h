// The command line: talven [<configurationFileName>] [?], the options before the name
// (--check, --json, --help, -h, --version) and the `--` after which a name may begin with '-';
// and what the program prints about itself: the banner and the help text.
#pragma once

#include <optional>
#include <string>

namespace driver {

// The line that `talven ?` prints, as it always has.
constexpr const char* kUsage = "Usage: talven [<configurationFileName>] [?]";

// What a command line asks the program to do.
enum class Request {
    Run,              // read the configuration and send the new files
    Usage,            // the last argument begins with '?': print the usage line, status 1
    Help,             // --help or -h: the usage line, the options and the settings, status 0
    Version,          // --version: the banner's first line alone, status 0
    Check,            // --check: report what a run would meet, change nothing
    UnknownOption,    // an argument in the place of the options that is none: status 2
    JsonWithoutCheck, // --json, which only shapes the check's report, without --check: status 2
};

struct CommandLine {
    Request request = Request::Run;
    // For a run: the argument that names the configuration file, the first one after the
    // options, unless it begins with '?'. None when the program's own path names it.
    std::optional<std::string> configurationArgument;
    // For Request::UnknownOption: the argument as it was typed.
    std::string unknownOption;
    // --json: the check's report as one JSON object.
    bool json = false;
    // --quiet or -q: no banner.
    bool quiet = false;
};

// Reads the argument vector, element 0 being the program's path. Options stand first: every
// leading argument that begins with '-' is one, up to `--`, which is dropped. A last argument
// that begins with '?' asks for the usage line whatever stands before it, as it always has.
CommandLine readCommandLine(int argc, const char* const* argv);

// The configuration argument, or without one the program's own path, with its extension
// replaced by .CNF (ROBOT and ROBOT.CFG both give ROBOT.CNF).
std::string configurationFileName(const CommandLine& commandLine, const std::string& programPath);

// The banner that every run prints first: the program's name and version, what it does, and a
// rule of 54 double lines, then an empty line. Its first line begins with the name and version;
// alone it is what `talven --version` prints.
std::string bannerFirstLine();

// The whole banner: two lines, the 54-byte rule and an empty line.
void writeBanner();

// What `talven --help` prints after the banner: the synopsis, the options, the settings of a
// configuration file in short and the exit statuses.
void writeHelp();

} // namespace driver
