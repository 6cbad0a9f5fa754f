#include "platform/busy_flag.h"

#include "platform/os.h"
#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>

namespace platform {

namespace {

enum class Attempt { Created, Exists, Failed };

// The flag holds this process's id, as the mailers write theirs, for a sysop who finds one.
Attempt tryCreate(const std::string& path) {
    const int fd = os().open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? Attempt::Exists : Attempt::Failed;
    const std::string pid = std::to_string(os().processId()) + "\n";
    const bool written = os().write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
    const bool closed = os().close(fd) == 0;
    if (written && closed)
        return Attempt::Created;
    os().unlink(path.c_str());
    return Attempt::Failed;
}

bool isOlderThan(const std::string& path, std::chrono::seconds age) {
    const std::optional<std::chrono::seconds> flag = flagAge(path);
    return flag && *flag > age;
}

} // namespace

std::optional<std::chrono::seconds> flagAge(const std::string& hostPath) {
    struct stat info;
    if (os().lstat(hostPath.c_str(), &info) != 0)
        return std::nullopt;
    return std::chrono::seconds(os().now() - info.st_mtime);
}

BusyFlag::BusyFlag(const std::string& hostPath, std::chrono::milliseconds longestWait,
                   std::chrono::seconds staleAfter)
    : path_(hostPath) {
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds kPause(20);
    const Clock::time_point deadline = steadyTime() + longestWait;
    for (;;) {
        const Attempt attempt = tryCreate(path_);
        if (attempt == Attempt::Created) {
            outcome_ = Outcome::Held;
            return;
        }
        if (attempt == Attempt::Failed)
            return;
        if (isOlderThan(path_, staleAfter) && os().unlink(path_.c_str()) == 0) {
            removedStale_ = true;
            continue;
        }
        const Clock::time_point now = steadyTime();
        if (now >= deadline) {
            outcome_ = Outcome::Busy;
            return;
        }
        sleepFor(std::min<Clock::duration>(kPause, deadline - now));
    }
}

BusyFlag::~BusyFlag() {
    if (outcome_ == Outcome::Held)
        os().unlink(path_.c_str());
}

} // namespace platform
