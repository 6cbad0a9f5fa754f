// An Os that hands every call to the Os it wraps, so that a replacement derives from it and
// overrides only the calls it changes: a test that fails one kind of call, or records the
// console, still reaches the real host (or the replacement beneath it) for everything else.
#pragma once

#include "platform/os.h"

namespace platform {

class PassThroughOs : public Os {
  public:
    // `inner` outlives this one.
    explicit PassThroughOs(Os& inner) : inner_(inner) {}

    int open(const char* path, int flags, mode_t mode) override {
        return inner_.open(path, flags, mode);
    }
    ssize_t read(int fd, void* buffer, std::size_t count) override {
        return inner_.read(fd, buffer, count);
    }
    ssize_t write(int fd, const void* buffer, std::size_t count) override {
        return inner_.write(fd, buffer, count);
    }
    FileOffset lseek(int fd, FileOffset offset, int whence) override {
        return inner_.lseek(fd, offset, whence);
    }
    int ftruncate(int fd, FileOffset length) override { return inner_.ftruncate(fd, length); }
    int fcntl(int fd, int command, int argument) override {
        return inner_.fcntl(fd, command, argument);
    }
    int fsync(int fd) override { return inner_.fsync(fd); }
    int syncfs(int fd) override { return inner_.syncfs(fd); }
    int close(int fd) override { return inner_.close(fd); }
    int stat(const char* path, FileStatus* info) override { return inner_.stat(path, info); }
    int lstat(const char* path, FileStatus* info) override { return inner_.lstat(path, info); }
    int fstat(int fd, FileStatus* info) override { return inner_.fstat(fd, info); }
    int access(const char* path, int mode) override { return inner_.access(path, mode); }
    DirectoryStream* opendir(const char* path) override { return inner_.opendir(path); }
    const char* readdir(DirectoryStream* dir) override { return inner_.readdir(dir); }
    int closedir(DirectoryStream* dir) override { return inner_.closedir(dir); }
    int link(const char* from, const char* to) override { return inner_.link(from, to); }
    int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) override {
        return inner_.linkat(fromDir, from, toDir, to, flags);
    }
    int rename(const char* from, const char* to) override { return inner_.rename(from, to); }
    int renameNoReplace(const char* from, const char* to) override {
        return inner_.renameNoReplace(from, to);
    }
    int unlink(const char* path) override { return inner_.unlink(path); }
    int mkdir(const char* path, mode_t mode) override { return inner_.mkdir(path, mode); }
    int fchown(int fd, UserId owner, GroupId group) override {
        return inner_.fchown(fd, owner, group);
    }
    int flock(int fd, int operation) override { return inner_.flock(fd, operation); }
    bool getcwd(std::string& dir) override { return inner_.getcwd(dir); }
    const char* getenv(const char* name) override { return inner_.getenv(name); }
    bool realpath(const char* path, std::string& resolved) override {
        return inner_.realpath(path, resolved);
    }
    bool readlink(const char* path, std::string& target) override {
        return inner_.readlink(path, target);
    }
    bool isTerminal(int fd) override { return inner_.isTerminal(fd); }
    bool consoleWrite(const char* bytes, std::size_t count) override {
        return inner_.consoleWrite(bytes, count);
    }
    bool consoleFlush() override { return inner_.consoleFlush(); }
    bool errorWrite(const char* bytes, std::size_t count) override {
        return inner_.errorWrite(bytes, count);
    }
    pid_t processId() override { return inner_.processId(); }
    std::time_t now() override { return inner_.now(); }
    void ignoreSignal(int signal) override { inner_.ignoreSignal(signal); }
    void catchSignal(int signal, void (*handler)(int)) override {
        inner_.catchSignal(signal, handler);
    }
    bool processExists(pid_t process) override { return inner_.processExists(process); }
    bool processStartTime(pid_t process, std::time_t& started) override {
        return inner_.processStartTime(process, started);
    }
    UserId userId() override { return inner_.userId(); }
    GroupId groupId() override { return inner_.groupId(); }
    std::string userName(UserId user) override { return inner_.userName(user); }
    std::string groupName(GroupId group) override { return inner_.groupName(group); }
    std::chrono::steady_clock::time_point steadyNow() override { return inner_.steadyNow(); }
    void sleepFor(std::chrono::steady_clock::duration duration) override {
        inner_.sleepFor(duration);
    }
    std::time_t localToTime(std::tm& calendar) override { return inner_.localToTime(calendar); }
    bool timeToLocal(std::time_t time, std::tm& calendar) override {
        return inner_.timeToLocal(time, calendar);
    }

  protected:
    Os& inner() const { return inner_; }

  private:
    Os& inner_;
};

} // namespace platform
