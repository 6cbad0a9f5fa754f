// The outcome of one step of a run: go on, or end the run with exit status 1 after printing
// the one line that says why. Steps return it instead of leaving the process, so that the
// run's objects are destroyed in the reverse order of their construction on every path.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace driver {

class [[nodiscard]] Status {
  public:
    static Status ok() { return Status(); }
    static Status fatal(std::string line) {
        Status status;
        status.fatalLine_ = std::move(line);
        return status;
    }

    bool isFatal() const { return fatalLine_.has_value(); }
    // The line to print; only for a fatal status.
    const std::string& line() const { return *fatalLine_; }

  private:
    std::optional<std::string> fatalLine_;
};

// The line that ends a run that a stop signal (SIGTERM, SIGINT, SIGHUP) interrupted.
inline Status stoppedBySignal() {
    return Status::fatal("Stopped by signal. Aborting...");
}

} // namespace driver
