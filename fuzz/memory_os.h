// A host held in memory, for the fuzz targets: a flat set of regular files, kept by the
// path the platform layer asks for, that the message readers and writers work on without
// touching the disk. It knows open (create, exclusive, append, unnamed), read, write, seek,
// truncate, stat and the links and renames that publish a new file; a call it does not know
// fails with ENOSYS. Standard error takes everything and keeps nothing, waits take no time,
// and local time is UTC. It is in force while it lives.
#pragma once

#include "platform/os.h"

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <string>

class MemoryOs final : public platform::Os {
  public:
    MemoryOs();

    // The file at `path` holds exactly these bytes from now on.
    void put(const std::string& path, const void* bytes, std::size_t size);
    // Removes every file (descriptors still open keep their bytes).
    void clear() { files_.clear(); }

    int open(const char* path, int flags, mode_t mode) override;
    ssize_t read(int fd, void* buffer, std::size_t count) override;
    ssize_t write(int fd, const void* buffer, std::size_t count) override;
    platform::FileOffset lseek(int fd, platform::FileOffset offset, int whence) override;
    int ftruncate(int fd, platform::FileOffset length) override;
    int fcntl(int fd, int command, int argument) override;
    int fsync(int fd) override { return known(fd) ? 0 : -1; }
    int syncfs(int fd) override { return known(fd) ? 0 : -1; }
    int close(int fd) override;
    int stat(const char* path, platform::FileStatus* info) override;
    int lstat(const char* path, platform::FileStatus* info) override { return stat(path, info); }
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
    int fchown(int fd, platform::UserId, platform::GroupId) override { return known(fd) ? 0 : -1; }
    int flock(int fd, int operation) override;
    bool getcwd(std::string& dir) override;
    const char* getenv(const char* name) override;
    bool realpath(const char* path, std::string& resolved) override;
    bool readlink(const char* path, std::string& target) override;
    bool isTerminal(int fd) override;
    bool consoleWrite(const char* bytes, std::size_t count) override;
    bool consoleFlush() override;
    bool errorWrite(const char*, std::size_t) override { return true; }
    pid_t processId() override { return 1; }
    std::time_t now() override { return 0; }
    void ignoreSignal(int) override {}
    void catchSignal(int, void (*)(int)) override {}
    bool processExists(pid_t process) override { return process == 1; }
    bool processStartTime(pid_t, std::time_t&) override { return false; }
    platform::UserId userId() override { return 0; }
    platform::GroupId groupId() override { return 0; }
    std::string userName(platform::UserId user) override { return std::to_string(user); }
    std::string groupName(platform::GroupId group) override { return std::to_string(group); }
    std::chrono::steady_clock::time_point steadyNow() override { return steady_; }
    void sleepFor(std::chrono::steady_clock::duration duration) override { steady_ += duration; }
    // Local time is UTC here, whatever the machine's zone, so that a date reads the same
    // on every machine.
    std::time_t localToTime(std::tm& calendar) override { return timegm(&calendar); }
    bool timeToLocal(std::time_t time, std::tm& calendar) override {
        return gmtime_r(&time, &calendar) != nullptr;
    }

  private:
    using Bytes = std::shared_ptr<std::string>;
    struct Descriptor {
        Bytes bytes;
        platform::FileOffset position = 0;
        bool append = false;
    };

    bool known(int fd);
    // The file at `path`, or null (errno ENOENT).
    Bytes find(const std::string& path);
    // Gives `bytes` the name `to`: EEXIST when it is taken and `replace` is false.
    int name(const Bytes& bytes, const std::string& to, bool replace);

    std::map<std::string, Bytes> files_;
    std::map<int, Descriptor> descriptors_;
    int nextDescriptor_ = 3;
    std::chrono::steady_clock::time_point steady_{};
    platform::ScopedOs inForce_;
};
