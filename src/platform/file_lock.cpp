/*
 * Turns a lock attempt that returns at once into a bounded wait by polling.
 */
#include "platform/file_lock.h"

#include "platform/os.h"
#include "platform/process.h"
#include "platform/stop_signal.h"

#include <algorithm>

namespace platform {

namespace {

LockAttempt tryLock(int fd) {
    const HostStatus locked = os().tryLock(fd);
    if (locked)
        return LockAttempt::Locked;
    return locked.is(HostFault::Busy) ? LockAttempt::Busy : LockAttempt::Failed;
}

} // namespace

LockAttempt lockWithin(int fd, std::chrono::milliseconds longestWait) {
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds kPause(20);
    const Clock::time_point deadline = steadyTime() + longestWait;
    for (;;) {
        const LockAttempt attempt = tryLock(fd);
        const Clock::time_point now = steadyTime();
        // Tested after the attempt, so a wait of zero still tries once.
        if (attempt != LockAttempt::Busy || now >= deadline)
            return attempt;
        // A stop signal ends the wait; the caller, asking stopRequested, ends the run.
        if (stopRequested())
            return LockAttempt::Failed;
        // The deadline is still ahead here, so the sleep is positive; with 5 ms left it lasts 5,
        // not 20, and one more attempt follows.
        sleepFor(std::min<Clock::duration>(kPause, deadline - now));
    }
}

} // namespace platform
