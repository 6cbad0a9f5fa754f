#include "driver/command_line.h"

#include <cstring>

#include "platform/dos_path.h"

namespace talven {

namespace {

struct Option {
    const char* spelling;
    Request request; // Request::Run for an option that only sets a flag
};

constexpr const char* kJson = "--json";

// The options and what each asks for. An option that needs more than a request of its own
// (a value, or a flag beside another option) gets its own field in CommandLine.
constexpr Option kOptions[] = {
    {"--check", Request::Check}, {kJson, Request::Run},           {"--help", Request::Help},
    {"-h", Request::Help},       {"--version", Request::Version},
};

const Option* findOption(const char* argument) {
    // The whole argument has to match, so there are no abbreviations and no --key=value forms. A
    // single "-" is not in the table either and ends up as an unknown option.
    for (const Option& option : kOptions) {
        if (std::strcmp(argument, option.spelling) == 0)
            return &option;
    }
    return nullptr;
}

bool beginsWith(const char* argument, char first) {
    // The null test covers an argument vector with missing elements. An empty argument has the
    // null byte in first place and so matches neither '-' nor '?'.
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
        else
            commandLine.request = option->request;
    }
    return next;
}

} // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    CommandLine commandLine;
    const int name = readOptions(argc, argv, commandLine);
    // Taken before the request is changed below. Help, version and an unknown option need no file,
    // so for them a name is ignored and --json is no error.
    const bool readsConfiguration =
        commandLine.request == Request::Run || commandLine.request == Request::Check;
    if (readsConfiguration && name < argc && !beginsWith(argv[name], '?'))
        commandLine.configurationArgument = argv[name];
    // Only Run is left once Check is ruled out, so "--json ROBOT" becomes JsonWithoutCheck while
    // "--json --version" still prints the version. The test for '?' follows and can replace any of
    // these.
    if (commandLine.json && readsConfiguration && commandLine.request != Request::Check)
        commandLine.request = Request::JsonWithoutCheck;
    // With no arguments the last element is the program's path, which does not begin with '?'.
    if (argc > 0 && beginsWith(argv[argc - 1], '?'))
        commandLine.request = Request::Usage;
    return commandLine;
}

std::string configurationFileName(const CommandLine& commandLine, const std::string& programPath) {
    return host::replaceExtension(commandLine.configurationArgument.value_or(programPath), ".CNF");
}

} // namespace talven
