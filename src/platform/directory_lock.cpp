#include "platform/directory_lock.h"

#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/host_constants.h"
#include "platform/host_fs.h"
#include "platform/os.h"
#include "platform/process.h"
#include "platform/stat_facts.h"
#include "platform/stop_signal.h"

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

// What holds the lock. On POSIX the directory itself, opened to read. Windows locks only
// ranges of files, so there the lock is held on a file of its own in the directory, which
// stays; its name is no mailer's (no flow file, packet or busy flag). A lock file that is not
// there yet is made, unless `create` is false. Windows' locks bind everyone, so the lock is
// taken only on a regular file with no other name, opened to read: a link planted under the
// name (which O_NOFOLLOW refuses) or a hard link to another file never locks that file.
int openLockTarget(const std::string& hostDirectory, bool create) {
#ifdef _WIN32
    const std::string lockFile = joinHostPath(hostDirectory, kLockFileName);
    const int fd = os().open(lockFile.c_str(),
                             O_RDONLY | (create ? O_CREAT : 0) | O_NOFOLLOW | O_CLOEXEC, 0666);
    FileStatus status;
    if (fd >= 0 && (os().fstat(fd, &status) != 0 || kindOf(status) != PathKind::RegularFile ||
                    status.links != 1)) {
        os().close(fd);
        return -1;
    }
    return fd;
#else
    (void)create;
    return os().open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
#endif
}

} // namespace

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
        heldElsewhere_ = attempt == LockAttempt::Busy;
        os().close(fd);
        return;
    }
    fd_ = fd;
}

bool DirectoryLock::isHeldElsewhere(const std::string& dosPath) {
    return DirectoryLock(dosPath, std::chrono::milliseconds(0), false).wasHeldElsewhere();
}

// Closing the only descriptor that holds the lock releases it.
DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0)
        os().close(fd_);
}

} // namespace platform
