// An exclusive advisory lock on an open file (flock, or LockFileEx on Windows), asked for
// again every few milliseconds rather than waited for, so that the wait has a bound whatever
// the holder does. It goes with the descriptor's close.
#pragma once

#include <chrono>

namespace platform {

enum class LockAttempt {
    Locked,
    Busy,   // another held it for the whole wait
    Failed, // the file cannot be locked (a file system without locks), or a stop signal came
};

LockAttempt lockWithin(int fd, std::chrono::milliseconds longestWait);

} // namespace platform
