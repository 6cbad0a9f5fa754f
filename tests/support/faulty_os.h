// A host for fault tests: it passes every call on to the host that was in force when it was
// made, counts the calls of each kind, and makes the planned ones fail with the planned errno
// instead (the call then never reaches the host). It is in force while it lives. With instant
// waits, a wait only moves its steady clock on, so that a test of a long wait takes no time.
#pragma once

#include "platform/pass_through_os.h"

#include <array>
#include <ctime>
#include <map>
#include <vector>

class FaultyOs final : public platform::PassThroughOs {
  public:
    FaultyOs();

    // Fails the `nth` call of `call` from now on (1 for the next one) with `error`; with
    // `andAfter`, every later call of that kind as well.
    void fail(platform::Call call, int nth, int error, bool andAfter = false);
    // How many calls of this kind were asked for (failed ones included) since the start.
    int count(platform::Call call) const { return counts_[index(call)]; }
    // Failures injected so far, of every kind.
    int injected() const { return injected_; }
    // From now on waits take no time: the steady clock moves on by each wait instead.
    void makeWaitsInstant() { instantWaits_ = true; }
    // The time waited so far.
    std::chrono::steady_clock::duration waited() const { return waited_; }
    // From now on a process of number `process` runs, started at `started`: one that stands
    // for another user's or another program's, which the test cannot start that long ago.
    void pretendProcess(pid_t process, std::time_t started) { pretended_[process] = started; }

    int open(const char* path, int flags, mode_t mode) override;
    ssize_t read(int fd, void* buffer, std::size_t count) override;
    ssize_t write(int fd, const void* buffer, std::size_t count) override;
    platform::FileOffset lseek(int fd, platform::FileOffset offset, int whence) override;
    int ftruncate(int fd, platform::FileOffset length) override;
    int fcntl(int fd, int command, int argument) override;
    int fsync(int fd) override;
    int syncfs(int fd) override;
    int close(int fd) override;
    int stat(const char* path, platform::FileStatus* info) override;
    int lstat(const char* path, platform::FileStatus* info) override;
    int fstat(int fd, platform::FileStatus* info) override;
    int access(const char* path, int mode) override;
    platform::DirectoryStream* opendir(const char* path) override;
    const char* readdir(platform::DirectoryStream* dir) override;
    int closedir(platform::DirectoryStream* dir) override;
    int link(const char* from, const char* to) override;
    int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) override;
    int rename(const char* from, const char* to) override;
    int renameNoReplace(const char* from, const char* to) override;
    int unlink(const char* path) override;
    int mkdir(const char* path, mode_t mode) override;
    int flock(int fd, int operation) override;
    bool getcwd(std::string& dir) override;
    const char* getenv(const char* name) override;
    bool realpath(const char* path, std::string& resolved) override;
    bool readlink(const char* path, std::string& target) override;
    bool isTerminal(int fd) override;
    bool consoleWrite(const char* bytes, std::size_t count) override;
    bool consoleFlush() override;
    bool errorWrite(const char* bytes, std::size_t count) override;
    bool processExists(pid_t process) override;
    bool processStartTime(pid_t process, std::time_t& started) override;
    std::chrono::steady_clock::time_point steadyNow() override;
    void sleepFor(std::chrono::steady_clock::duration duration) override;

  private:
    struct Fault {
        platform::Call call;
        int at; // the count of `call` at which it fails
        int error;
        bool andAfter;
    };

    static std::size_t index(platform::Call call) { return static_cast<std::size_t>(call); }
    // Counts the call; true (errno set) when it is to fail.
    bool fails(platform::Call call);

    std::array<int, static_cast<std::size_t>(platform::Call::Count)> counts_{};
    std::vector<Fault> faults_;
    int injected_ = 0;
    bool instantWaits_ = false;
    std::chrono::steady_clock::duration waited_{};
    std::chrono::steady_clock::duration skipped_{}; // waited instantly
    std::map<pid_t, std::time_t> pretended_;
    platform::ScopedOs inForce_;
};
