// A mailer's busy flag (`NNNNnnnn.bsy` beside a node's outbound files): created exclusively
// before a node's packet or flow file is changed and removed afterwards, so that the mailer
// never sends a file that is being rewritten and two writers never change one at once. A flag
// holds the process id of its maker, as the mailers' flags do, so that one left by a process
// that is gone (killed, or a power loss) is known as stale within a minute, not a day. A
// process id comes back to another process in time (at once on Windows), so the number holds
// the flag only for a process that was running when the flag was last changed.
#pragma once

#include "platform/host_types.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What stands at a flag's path.
struct FlagFacts {
    bool exists = false;
    bool regular = false;            // a regular file, not a link or anything else
    std::chrono::seconds age{0};     // since it was last changed
    std::optional<ProcessId> holder; // the process id it holds, when it holds one
    bool holderRuns = false;         // that process runs here and made the flag
    bool holderReused = false;       // its number is this process's, or one's that started later
    std::uint64_t device = 0, inode = 0; // which file it is
};

// Looks at the flag at host path `hostPath` without following a link or changing anything.
FlagFacts lookAtFlag(const std::string& hostPath);

// A flag this much older than its holder's death is stale: long enough for a maker on another
// machine (which this one cannot ask) to be taken for alive by the day rule instead.
constexpr std::chrono::seconds kDeadHolderGrace(60);

// A regular flag left over from a crash: older than `staleAfter`, or older than a minute with
// a holder that no longer runs (or whose number another process has now).
bool isStaleFlag(const FlagFacts& facts, std::chrono::seconds staleAfter);

class BusyFlag {
  public:
    enum class Outcome {
        Held,       // the flag is this process's until the object goes
        Busy,       // another held it for the whole wait
        NotRegular, // a link, a directory or a FIFO stands at the name: left alone
        Failed,     // it cannot be created (a directory that takes no new file)
        Stopped,    // a stop signal arrived during the wait
    };

    // Creates the flag at host path `hostPath` with O_EXCL, asking again for at most
    // `longestWait` while another holds it. A stale flag (isStaleFlag) is removed,
    // `removedStale()` says so, and the flag is taken.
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

} // namespace platform
