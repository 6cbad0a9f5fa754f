#include "platform/whole_file.h"

#include "platform/host_fs.h"
#include "platform/new_file.h"
#include "platform/os.h"

#include <cerrno>
#include <fcntl.h>

namespace platform {

namespace {

bool readAll(int fd, std::string& bytes) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = os().read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// The temporary name that a Replacement writes beside `hostPath`: a leading dot and the
// run's prefix, so that no mailer takes it for an outbound file, and a trailing `.new`, so that
// no pattern for outbound files (`*.?ut`, `*.?lo`) matches it either.
std::string replacementPath(const std::string& hostPath) {
    return joinHostPath(hostDirectoryOf(hostPath),
                        kTemporaryPrefix + hostNameOf(hostPath) + ".new");
}

} // namespace

WholeRead readWholeFile(const std::string& hostPath, std::string& bytes) {
    bytes.clear();
    const int fd = os().open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0)
        return errno == ENOENT ? WholeRead::Missing : WholeRead::Failed;
    struct stat info;
    const bool read = os().fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && readAll(fd, bytes);
    os().close(fd);
    return read ? WholeRead::Read : WholeRead::Failed;
}

Replacement::Replacement(const std::string& hostPath, const std::string& bytes)
    : path_(hostPath), temporary_(replacementPath(hostPath)) {
    const int fd = os().open(temporary_.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    const bool flushed = writeAll(fd, bytes) && os().fsync(fd) == 0;
    const bool closed = os().close(fd) == 0;
    ready_ = flushed && closed;
}

Replacement::~Replacement() {
    if (!published_)
        os().unlink(temporary_.c_str());
}

bool Replacement::publish() {
    published_ = ready_ && os().rename(temporary_.c_str(), path_.c_str()) == 0;
    return published_;
}

} // namespace platform
