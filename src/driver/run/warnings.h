// Where the steps of a run put what they warn of, a line each: a run prints each warning as
// it comes, in the order it meets them; the check collects them into its report. No step
// writes a warning to the console itself.
#pragma once

#include <string>
#include <vector>

namespace driver {

class Warnings {
  public:
    virtual ~Warnings() = default;
    virtual void warn(const std::string& line) = 0;
};

// A run's: each warning a console line at once.
class ConsoleWarnings final : public Warnings {
  public:
    void warn(const std::string& line) override;
};

// The check's: every warning kept, in order.
class CollectedWarnings final : public Warnings {
  public:
    void warn(const std::string& line) override { lines_.push_back(line); }
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

} // namespace driver
