// A file-size limit (RLIMIT_FSIZE) on this process for the lifetime of the object, with
// SIGXFSZ ignored, so that a write past it fails and is reported instead of killing the test.
#pragma once

#include <csignal>
#include <sys/resource.h>

class ScopedFileSizeLimit {
  public:
    explicit ScopedFileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = bytes;
        applied_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool applied() const { return applied_; }

  private:
    rlimit old_{};
    void (*oldHandler_)(int);
    bool applied_ = false;
};
