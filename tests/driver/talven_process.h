// Runs the built talven as a child process and collects what it printed and how it ended.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct TalvenInvocation {
    // The arguments after element 0.
    std::vector<std::string> arguments;
    // Element 0 of the argument vector: the program's own path as the child sees it.
    std::string argv0 = TALVEN_BINARY;
    // Host directory the child starts in.
    std::string workingDirectory = ".";
    // Set in the child on top of this process's environment, from which every
    // TALVEN_DRIVE_ variable has been removed.
    std::vector<std::pair<std::string, std::string>> environment;
    // RLIMIT_FSIZE for the child, in bytes; none when negative.
    long long fileSizeLimit = -1;
};

struct TalvenRun {
    std::string output; // standard output
    std::string errors; // standard error
    // The exit status, or -1 when the child did not exit by itself (a signal killed it).
    int exitStatus = -1;
};

TalvenRun runTalven(const TalvenInvocation& invocation);
