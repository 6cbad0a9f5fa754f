// The parts of the child process runner that are the same on every host: the owned
// descriptor, and moving a started child. Each host's runner (child_process.cpp,
// child_process_windows.cpp) starts, collects and waits.
#include "child_process.h"

#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other)
        reset(other.release());
    return *this;
}

int UniqueFd::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset(int fd) {
#ifdef _WIN32
    if (fd_ >= 0)
        ::_close(fd_);
#else
    if (fd_ >= 0)
        ::close(fd_);
#endif
    fd_ = fd;
}

StartedChild::StartedChild(StartedChild&& other) noexcept
    : pid_(other.pid_), output_(std::move(other.output_)), errors_(std::move(other.errors_)),
      startError_(other.startError_) {
    other.pid_ = -1;
}

StartedChild& StartedChild::operator=(StartedChild&& other) noexcept {
    if (this != &other) {
        abandon();
        pid_ = other.pid_;
        other.pid_ = -1;
        output_ = std::move(other.output_);
        errors_ = std::move(other.errors_);
        startError_ = other.startError_;
    }
    return *this;
}

StartedChild::~StartedChild() {
    abandon();
}

std::string programToRun(const ChildSpec& spec) {
    return spec.searchPath ? findOnPath(spec.program) : spec.program;
}

ChildResult runChild(const ChildSpec& spec) {
    return finishChild(startChild(spec));
}
