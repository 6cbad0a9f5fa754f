// Runs the built talven as a child process and collects what it printed and how it ended.
#pragma once

#include "support/child_process.h"

#include <string>
#include <utility>
#include <vector>

struct TalvenInvocation {
    // The arguments after element 0.
    std::vector<std::string> arguments;
    // Element 0 of the argument vector: the program's own path as the child sees it.
    std::string argv0 = TALVEN_BINARY;
    // The program started: the built one unless a test runs a copy (one another user can
    // reach, for a run as that user).
    std::string program = TALVEN_BINARY;
    // Host directory the child starts in.
    std::string workingDirectory = ".";
    // Set in the child on top of this process's environment, from which every
    // TALVEN_DRIVE_ variable has been removed.
    std::vector<std::pair<std::string, std::string>> environment;
    // RLIMIT_FSIZE for the child, in bytes; none when negative.
    long long fileSizeLimit = -1;
    // Runs the child without the powers by which root passes over file modes, so that a
    // directory of mode 0555 refuses it new files as it refuses anyone (see
    // fileModesBindRuns).
    bool fileModesBind = false;
    // The user and group the child runs as (root can give them).
    std::optional<std::pair<uid_t, gid_t>> user;
};

// output is standard output, errors standard error; exitStatus is -1 when the child did not
// exit by itself (a signal killed it).
using TalvenRun = ChildResult;

// A child that has been started and not yet waited for.
using StartedTalven = StartedChild;

// Starts the child and returns at once, so that several can run side by side.
StartedTalven startTalven(const TalvenInvocation& invocation);
// Collects what the child prints until it closes its output, then waits for its end.
TalvenRun finishTalven(StartedTalven&& started);
// Starts the child and waits for it.
TalvenRun runTalven(const TalvenInvocation& invocation);

// True when a run with `fileModesBind` is refused what the file modes forbid: always for a
// user other than root; for root, where this process may give up the powers that override
// them (Linux capabilities). Tests of permission faults skip themselves otherwise.
bool fileModesBindRuns();
