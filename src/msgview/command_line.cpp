/*
 * Turns the argument list into an Options value and holds the help and version texts. One pass
 * over the arguments sets flags and collects files, stopping at the first unknown option.
 * Combinations are checked only after that pass, so the order of the options does not matter. A
 * refusal returns false with a message for the user, and the options may then be partly filled.
 */
#include "msgview/command_line.h"

#include "fido/version.h"

namespace msgview {

bool parseCommandLine(const std::vector<std::string>& arguments, Options& options,
                      std::string& problem) {
    // Once this is set, even an argument such as "--json" goes to the file list.
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // A lone "-" is shorter than two characters and so counts as a file name, as does an empty
        // argument.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--packet") {
            options.packet = true;
        } else if (argument == "--outbound") {
            options.outbound = true;
        } else if (argument == "--tic") {
            options.tic = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else {
            problem = "unknown option '" + argument + "'";
            return false;
        }
    }
    // The exclusions apply even when help is asked for, so --help --packet --outbound is refused.
    if (options.packet && options.outbound) {
        problem = "--packet and --outbound exclude each other";
        return false;
    }
    if (options.tic && (options.packet || options.outbound)) {
        problem = "--tic excludes --packet and --outbound";
        return false;
    }
    // Help and version need no file, so either one lifts this demand.
    if (options.files.empty() && !options.help && !options.version) {
        problem = "no file given";
        return false;
    }
    return true;
}

std::string usageLine() {
    return "Usage: talven-msg [--packet | --outbound | --tic] [--json] FILE...\n";
}

// The parser does not draw on this text, so a new option has to be added in both places.
std::string usageText() {
    return usageLine() +
           "Shows FTS-0001 stored netmail messages (*.msg), or with --packet the messages\n"
           "of mail packets, one after the other; with --tic, TIC files.\n"
           "\n"
           "  --packet    read each FILE as a mail packet and show every message in it\n"
           "              (*.pkt, or an outbound's *.out, *.cut, *.hut)\n"
           "  --outbound  read each FILE as a BinkleyTerm-style outbound directory and show\n"
           "              what waits for each node: packets with their messages, flow\n"
           "              files with each line, marked (not found) when its file is missing\n"
           "  --tic       read each FILE as the TIC file of a file echo: every keyword, the\n"
           "              Crc and Size checked against the file beside it, and the\n"
           "              required keywords it lacks\n"
           "  --json      one JSON object per message and line, for scripts\n"
           "  --help, -h  show this text\n"
           "  --version   show the name and version\n"
           "  --          end of options; every later argument is a FILE\n"
           "\n"
           "Exit status: 0 when every file was read, 1 when one could not be, 2 for a usage\n"
           "error. Problems go to standard error, one line per file.\n";
}

std::string versionLine() {
    return std::string("talven-msg ") + fido::kVersion + "\n";
}

} // namespace msgview
