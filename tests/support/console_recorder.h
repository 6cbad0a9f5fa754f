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

    platform::HostStatus consoleWrite(const char* bytes, std::size_t count) override;
    platform::HostStatus consoleFlush() override { return platform::HostStatus::success(); }
    bool outputIsTerminal() override { return false; }

  private:
    std::string written_;
    platform::ScopedOs inForce_;
};
