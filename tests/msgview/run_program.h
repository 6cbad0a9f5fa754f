// Runs the talven-msg under test as a child process and keeps what it wrote and how it ended.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs talven-msg with `arguments` in this process's current directory and waits for it. No
// TALVEN_DRIVE_ variable of this process reaches it; `environment` is set on top.
ProgramRun runTalvenMsg(const std::vector<std::string>& arguments,
                        const std::vector<std::pair<std::string, std::string>>& environment = {});

// The same with the program's address space limited to `bytes`.
ProgramRun runTalvenMsgWithin(unsigned long long bytes, const std::vector<std::string>& arguments);
