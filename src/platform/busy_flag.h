// A mailer's busy flag (`NNNNnnnn.bsy` beside a node's outbound files): created exclusively
// before a node's packet or flow file is changed and removed afterwards, so that the mailer
// never sends a file that is being rewritten and two writers never change one at once.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace platform {

class BusyFlag {
  public:
    enum class Outcome {
        Held,   // the flag is this process's until the object goes
        Busy,   // another held it for the whole wait
        Failed, // it cannot be created (a directory that takes no new file)
    };

    // Creates the flag at host path `hostPath` with O_EXCL, asking again for at most
    // `longestWait` while another holds it. A flag last changed more than `staleAfter` ago is
    // left over from a crash: it is removed, `removedStale()` says so, and the flag is taken.
    BusyFlag(const std::string& hostPath, std::chrono::milliseconds longestWait,
             std::chrono::seconds staleAfter);
    // Removes the flag when it was held.
    ~BusyFlag();
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

    Outcome outcome() const { return outcome_; }
    bool removedStale() const { return removedStale_; }

  private:
    const std::string path_;
    Outcome outcome_ = Outcome::Failed;
    bool removedStale_ = false;
};

// How long ago the flag (or whatever stands) at host path `hostPath` was last changed, found
// with lstat alone; none when nothing stands there.
std::optional<std::chrono::seconds> flagAge(const std::string& hostPath);

} // namespace platform
