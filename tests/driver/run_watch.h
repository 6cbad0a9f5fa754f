// Watching a run of talven as it works: inotify on the directories it writes into and a pidfd
// for its end, so that a test acts at a chosen step of the run (a kill, say) without a clock.
#pragma once

#include "support/child_process.h"
#include "talven_process.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

class RunWatch {
  public:
    struct Watch {
        std::string directory;
        std::uint32_t mask; // IN_CREATE, IN_MOVED_TO, IN_MODIFY, ...
    };
    struct Event {
        std::size_t watch; // the index of its directory in the watches given
        std::string name;  // the entry it concerns
    };

    // Watches from before the run starts, so that no step goes unseen.
    explicit RunWatch(const std::vector<Watch>& watches);

    // The run whose end next() reports. It is not reaped before finishTalven, so its pid still
    // names it even when it has ended already.
    void follow(pid_t run);

    // Waits for the next event; false once the run has ended, after every event it made.
    bool next(Event& event);

  private:
    UniqueFd events_;
    UniqueFd ended_;
    std::vector<int> watches_;
    alignas(8) char buffer_[64 * 1024];
    std::size_t filled_ = 0;
    std::size_t at_ = 0;
};

// Follows `run`, counting the entries made, renamed into or written in `directory`, and kills
// it with SIGKILL at the `killAt`-th (never when it is -1). Returns how many it saw.
int countEventsAndKillAt(const std::string& directory, StartedTalven& run, int killAt);
