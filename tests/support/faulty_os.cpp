/*
 * Each call that can fail goes through one gate, which counts it and then returns a planned fault
 * or runs the call on the inner host. The forwarding methods are generated from the shared call
 * list. Process queries and the clock bypass the gate and are not counted.
 */
#include "support/faulty_os.h"

using platform::Call;
using platform::HostStatus;

FaultyOs::FaultyOs() : PassThroughOs(platform::os()), inForce_(*this) {}

void FaultyOs::fail(Call call, int nth, platform::HostFault fault, bool andAfter) {
    // Stored as an absolute count: after 3 calls, an nth of 1 is kept as 4.
    faults_.push_back({call, count(call) + nth, fault, andAfter});
}

HostStatus FaultyOs::gate(Call call, const std::function<HostStatus()>& host) {
    // Counted before the plans are checked, so the first call is number 1 and failed calls count
    // too.
    const int now = ++counts_[index(call)];
    for (const Fault& fault : faults_) {
        if (fault.call == call && (now == fault.at || (fault.andAfter && now > fault.at))) {
            ++injected_;
            // A close that fails still releases its number, as the host's does.
            if (call == Call::Close)
                host();
            return HostStatus::failure(fault.fault);
        }
    }
    return host();
}

#define TALVEN_HOST_CALL(Kind, name, parameters, arguments)                                        \
    HostStatus FaultyOs::name parameters {                                                         \
        return gate(Call::Kind, [&] { return inner().name arguments; });                           \
    }
#define TALVEN_HOST_QUERY(Type, name, parameters, arguments)
#include "platform/host_calls.def"
#undef TALVEN_HOST_CALL
#undef TALVEN_HOST_QUERY

bool FaultyOs::processExists(platform::ProcessId process) {
    return pretended_.count(process) != 0 || inner().processExists(process);
}

bool FaultyOs::processStartTime(platform::ProcessId process, std::time_t& started) {
    const auto pretended = pretended_.find(process);
    if (pretended == pretended_.end())
        return inner().processStartTime(process, started);
    started = pretended->second;
    return true;
}

std::chrono::steady_clock::time_point FaultyOs::steadyNow() {
    // Adds the waits that took no real time, so a loop with a deadline still sees it pass.
    return inner().steadyNow() + skipped_;
}

void FaultyOs::sleepFor(std::chrono::steady_clock::duration duration) {
    waited_ += duration;
    if (instantWaits_)
        skipped_ += duration;
    else
        inner().sleepFor(duration);
}
