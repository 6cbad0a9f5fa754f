// Runs the talven-msg under test as a child process and keeps what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs talven-msg with `arguments` in this process's current directory and waits for it.
ProgramRun runTalvenMsg(const std::vector<std::string>& arguments);
