/*
 * Resolves the DOS path, opens the lock target and waits for the lock, in that order; a step that
 * fails leaves fd_ at -1, so the destructor has nothing to close.
 */
#include "platform/directory_lock.h"

#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/host_fs.h"
#include "platform/host_rules.h"
#include "platform/os.h"
#include "platform/process.h"
#include "platform/stat_facts.h"
#include "platform/stop_signal.h"

#include <algorithm>

namespace platform {

DirectoryLock::DirectoryLock(const std::string& dosPath, std::chrono::milliseconds longestWait)
    : DirectoryLock(dosPath, longestWait, true) {}

DirectoryLock::DirectoryLock(const std::string& dosPath, std::chrono::milliseconds longestWait,
                             bool create) {
    std::string hostPath;
    if (!resolvePath(dosPath, hostPath))
        return;
    const int fd = openLockTarget(hostPath, create);
    if (fd < 0)
        return;
    const LockAttempt attempt = lockWithin(fd, longestWait);
    if (attempt != LockAttempt::Locked) {
        // Busy alone counts as held elsewhere; another failure leaves this false, as a path that
        // cannot be opened does.
        heldElsewhere_ = attempt == LockAttempt::Busy;
        os().close(fd);
        return;
    }
    fd_ = fd;
}

bool DirectoryLock::isHeldElsewhere(const std::string& dosPath) {
    // The temporary goes at the end of this statement, so a lock it did get is released before the
    // caller has the answer.
    return DirectoryLock(dosPath, std::chrono::milliseconds(0), false).wasHeldElsewhere();
}

// Closing the only descriptor that holds the lock releases it.
DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0)
        os().close(fd_);
}

} // namespace platform
