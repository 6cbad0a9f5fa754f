// A host for fault tests: it passes every call on to the host that was in force when it was
// made, counts the calls of each kind, and makes the planned ones fail with the planned fault
// instead (the call then never reaches the host, but for a close, which releases its number
// whatever it says). It is in force while it lives. With instant waits, a wait only moves its
// steady clock on, so that a test of a long wait takes no time.
#pragma once

#include "platform/pass_through_os.h"

#include <array>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

class FaultyOs final : public platform::PassThroughOs {
  public:
    FaultyOs();

    // Fails the `nth` call of `call` from now on (1 for the next one) with `fault`; with
    // `andAfter`, every later call of that kind as well.
    void fail(platform::Call call, int nth, platform::HostFault fault, bool andAfter = false);
    // How many calls of this kind were asked for (failed ones included) since the start.
    int count(platform::Call call) const { return counts_[index(call)]; }
    // Failures injected so far, of every kind.
    int injected() const { return injected_; }
    // From now on waits take no time: the steady clock moves on by each wait instead.
    void makeWaitsInstant() { instantWaits_ = true; }
    // The time waited so far.
    std::chrono::steady_clock::duration waited() const { return waited_; }
    // From now on a process of number `process` runs, started at `started`: one that stands
    // for another user's or another program's, which the test cannot start that long ago.
    void pretendProcess(platform::ProcessId process, std::time_t started) {
        pretended_[process] = started;
    }

    bool processExists(platform::ProcessId process) override;
    bool processStartTime(platform::ProcessId process, std::time_t& started) override;
    std::chrono::steady_clock::time_point steadyNow() override;
    void sleepFor(std::chrono::steady_clock::duration duration) override;

    // Every call that can fail.
#include "support/host_call_overrides.inc"

  private:
    struct Fault {
        platform::Call call;
        int at; // the count of `call` at which it fails
        platform::HostFault fault;
        bool andAfter;
    };

    static std::size_t index(platform::Call call) {
        return static_cast<std::size_t>(call);
    }
    // Counts the call, and gives what the host said of it or the planned fault.
    platform::HostStatus gate(platform::Call call,
                              const std::function<platform::HostStatus()>& host);

    std::array<int, static_cast<std::size_t>(platform::Call::Count)> counts_{};
    std::vector<Fault> faults_;
    int injected_ = 0;
    bool instantWaits_ = false;
    std::chrono::steady_clock::duration waited_{};
    std::chrono::steady_clock::duration skipped_{}; // waited instantly
    std::map<platform::ProcessId, std::time_t> pretended_;
    platform::ScopedOs inForce_;
};
