// The console of an in-process run, recorded: while it lives, what goes to standard output
// is kept here instead, and standard output counts as no terminal (so that a rule is
// recorded as its code page bytes). Every other call reaches the Os that was in force.
#pragma once

#include "platform/pass_through_os.h"

#include <cstddef>
#include <string>
#include <vector>

class ConsoleRecorder final : public platform::PassThroughOs {
  public:
    ConsoleRecorder();

    // The lines ended so far, without their line ends.
    std::vector<std::string> lines() const;

    bool consoleWrite(const char* bytes, std::size_t count) override;
    bool consoleFlush() override { return true; }
    bool isTerminal(int fd) override;

  private:
    std::string written_;
    platform::ScopedOs inForce_;
};
