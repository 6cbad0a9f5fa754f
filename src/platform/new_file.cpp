#include "platform/new_file.h"

#include "platform/dos_path.h"
#include "platform/host_fs.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

std::string directoryOf(const std::string& hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

bool writeAll(int fd, const std::string& bytes) {
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeAndClose(int fd, const std::string& bytes) {
    const bool written = writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

// The file systems that have no hard links (FAT, some network shares) say so with these.
bool linksUnsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK ||
           error == ENOSYS;
}

Publication createExclusively(const std::string& target, const std::string& bytes) {
    const int fd = ::open(target.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? Publication::NameTaken : Publication::Failed;
    if (writeAndClose(fd, bytes))
        return Publication::Published;
    ::unlink(target.c_str());
    return Publication::Failed;
}

// The name is given in one step that refuses an existing target, so that nothing that
// appeared there since the open is ever overwritten. `renamed` tells that the temporary name
// is gone with it.
Publication giveName(const std::string& temporaryPath, const std::string& target,
                     const std::string& bytes, bool& renamed) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    renamed =
        renameat2(AT_FDCWD, temporaryPath.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
    if (renamed)
        return Publication::Published;
    if (errno == EEXIST)
        return Publication::NameTaken;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
        return Publication::Failed;
#endif
    if (::link(temporaryPath.c_str(), target.c_str()) == 0)
        return Publication::Published;
    if (errno == EEXIST)
        return Publication::NameTaken;
    if (linksUnsupported(errno))
        return createExclusively(target, bytes);
    return Publication::Failed;
}

} // namespace

int createTemporaryBeside(const std::string& target, std::string& temporaryPath) {
    const std::string stem =
        joinHostPath(directoryOf(target), kTemporaryPrefix + std::to_string(getpid()) + ".");
    // A name of this process's may be left over from an earlier process of the same number.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = stem + std::to_string(attempt);
        const int fd = ::open(temporaryPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

Publication publishNewFile(int fd, const std::string& temporaryPath, const std::string& target,
                           const std::string& bytes) {
    Publication outcome = Publication::Failed;
    bool renamed = false;
    if (writeAndClose(fd, bytes))
        outcome = giveName(temporaryPath, target, bytes, renamed);
    if (!renamed)
        ::unlink(temporaryPath.c_str());
    return outcome;
}

void removeLeftoverTemporaries(const std::string& dosDirectory) {
    std::string hostDirectory;
    std::vector<std::string> names;
    if (!resolvePath(dosDirectory, hostDirectory) || !listDirectory(hostDirectory, names))
        return;
    const std::string prefix = kTemporaryPrefix;
    for (const std::string& name : names) {
        if (name.compare(0, prefix.size(), prefix) == 0)
            ::unlink(joinHostPath(hostDirectory, name).c_str());
    }
}

} // namespace host
