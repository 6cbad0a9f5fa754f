#include "platform/directory_lock.h"

#include "platform/dos_path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {

namespace {

// A signal may cut the wait short; the lock is still wanted.
bool lockExclusively(int fd) {
    int result;
    do {
        result = flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace

DirectoryLock::DirectoryLock(const std::string& dosPath) {
    std::string hostPath;
    if (!resolvePath(dosPath, hostPath))
        return;
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (!lockExclusively(fd)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

// Closing the only descriptor of the open directory releases the lock.
DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace host
