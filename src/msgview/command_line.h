// The command line of talven-msg: options and the files to show.
#pragma once

#include <string>
#include <vector>

namespace msgview {

struct Options {
    bool packet = false;   // the files are mail packets, not stored messages
    bool outbound = false; // the files are outbound directories
    bool tic = false;      // the files are TIC files of a file echo
    bool json = false;     // JSON Lines instead of the view for a person
    bool help = false;
    bool version = false;
    std::vector<std::string> files;
};

// Reads the arguments after the program name. Options may stand anywhere; "--" ends them,
// so that a file named "--json" can be shown. Returns false with `problem` set when the
// arguments are not usable: an unknown option, or no file (unless help or the version is
// asked for).
bool parseCommandLine(const std::vector<std::string>& arguments, Options& options,
                      std::string& problem);

// The first line of the usage text, with its line end.
std::string usageLine();

// The usage text, several lines, each ending in a line end.
std::string usageText();

// "talven-msg" and the version of talven, as its banner gives it, with a line end.
std::string versionLine();

} // namespace msgview
