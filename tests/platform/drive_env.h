// A clean drive mapping for one test: every TALVEN_DRIVE_X is unset while it lives; the old
// mapping comes back after. A drive, once selected, stays so for the rest of the process, so
// tests select drives only in a child process of their own.
#pragma once

#include "support/test_host.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

class CleanDriveMapping {
  public:
    CleanDriveMapping() {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const std::string name = std::string("TALVEN_DRIVE_") + letter;
            const char* value = std::getenv(name.c_str());
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name.c_str());
        }
    }
    ~CleanDriveMapping() {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const std::string name = std::string("TALVEN_DRIVE_") + letter;
            const auto& value = saved_[static_cast<std::size_t>(letter - 'A')];
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    CleanDriveMapping(const CleanDriveMapping&) = delete;
    CleanDriveMapping& operator=(const CleanDriveMapping&) = delete;

    // Maps drive `letter` to host directory `dir` until the end of the test.
    void map(char letter, const std::string& dir) const {
        setenv((std::string("TALVEN_DRIVE_") + letter).c_str(), dir.c_str(), 1);
    }

  private:
    std::vector<std::optional<std::string>> saved_;
};
