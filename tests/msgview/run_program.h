// Runs a program as a child process and keeps what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `arguments`, its standard output and error going to files in
// `scratchDir` (no pipes, so a long output cannot block it), and waits for it.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& scratchDir);

// Runs the talven-msg under test in the same way.
ProgramRun runTalvenMsg(const std::vector<std::string>& arguments, const std::string& scratchDir);
