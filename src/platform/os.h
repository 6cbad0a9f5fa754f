// The one seam between this layer and the host: every call the platform layer makes of the
// operating system goes through the Os in force, so that a test can put its own in place and
// make the n-th call of a kind fail with an errno of its choosing, on real files. Each call
// behaves as the host call it is named after (a result of -1, or a null pointer, with errno
// set); the real host is in force unless a ScopedOs says otherwise. The interface has no
// bodies: a replacement derives from PassThroughOs (platform/pass_through_os.h), which hands
// every call it does not override to the Os it wraps.
#pragma once

#include "platform/host_types.h"

#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>
#include <sys/types.h>

namespace platform {

// The kinds of call, for a test that counts or fails them.
enum class Call {
    Open,
    Read,
    Write,
    Lseek,
    Ftruncate,
    Fcntl,
    Fsync,
    Syncfs,
    Close,
    Stat,
    Lstat,
    Fstat,
    Access,
    OpenDir,
    ReadDir,
    CloseDir,
    Link,
    Linkat,
    Rename,
    Renameat2,
    Unlink,
    Mkdir,
    Flock,
    Getcwd,
    Getenv,
    Realpath,
    Readlink,
    IsTerminal,
    ConsoleWrite,
    ConsoleFlush,
    ErrorWrite,
    Count // the number of kinds, not a call
};

class Os {
  public:
    virtual ~Os() = default;

    virtual int open(const char* path, int flags, mode_t mode) = 0;
    virtual ssize_t read(int fd, void* buffer, std::size_t count) = 0;
    virtual ssize_t write(int fd, const void* buffer, std::size_t count) = 0;
    virtual FileOffset lseek(int fd, FileOffset offset, int whence) = 0;
    virtual int ftruncate(int fd, FileOffset length) = 0;
    // fcntl with an int argument (F_GETFL, F_SETFL).
    virtual int fcntl(int fd, int command, int argument) = 0;
    virtual int fsync(int fd) = 0;
    // Flushes the whole file system that holds `fd`.
    virtual int syncfs(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int stat(const char* path, FileStatus* info) = 0;
    virtual int lstat(const char* path, FileStatus* info) = 0;
    virtual int fstat(int fd, FileStatus* info) = 0;
    virtual int access(const char* path, int mode) = 0;

    virtual DirectoryStream* opendir(const char* path) = 0;
    // The next name; null at the end (errno untouched) and on an error (errno set).
    virtual const char* readdir(DirectoryStream* dir) = 0;
    virtual int closedir(DirectoryStream* dir) = 0;

    virtual int link(const char* from, const char* to) = 0;
    virtual int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) = 0;
    virtual int rename(const char* from, const char* to) = 0;
    // rename that refuses an existing target (renameat2 with RENAME_NOREPLACE, relative to
    // the working directory); EINVAL or ENOSYS where the file system or kernel cannot.
    virtual int renameNoReplace(const char* from, const char* to) = 0;
    virtual int unlink(const char* path) = 0;
    virtual int mkdir(const char* path, mode_t mode) = 0;
    // Gives the open file an owner and a group; kKeepOwner or kKeepGroup leaves one as it is.
    virtual int fchown(int fd, UserId owner, GroupId group) = 0;
    virtual int flock(int fd, int operation) = 0;

    // The working directory; false (errno set) when it cannot be told.
    virtual bool getcwd(std::string& dir) = 0;
    // The value of an environment variable; null when it is unset.
    virtual const char* getenv(const char* name) = 0;
    // The canonical absolute form of `path`; false (errno set) when it cannot be found.
    virtual bool realpath(const char* path, std::string& resolved) = 0;
    // The target of a symbolic link; false (errno set) when it cannot be read.
    virtual bool readlink(const char* path, std::string& target) = 0;
    virtual bool isTerminal(int fd) = 0;

    // Standard output, through its stream. False when the bytes could not all be taken.
    virtual bool consoleWrite(const char* bytes, std::size_t count) = 0;
    virtual bool consoleFlush() = 0;

    // Standard error, unbuffered. False when the bytes could not all be taken.
    virtual bool errorWrite(const char* bytes, std::size_t count) = 0;

    // Never fail, and so are not counted as calls.
    virtual pid_t processId() = 0;
    virtual std::time_t now() = 0;
    // From now on the signal is ignored.
    virtual void ignoreSignal(int signal) = 0;
    // From now on the signal calls `handler` (which may only set a flag), and system calls it
    // interrupts are restarted.
    virtual void catchSignal(int signal, void (*handler)(int)) = 0;
    // True when a process of this number runs on this machine (kill with signal 0: one of
    // another user's counts too).
    virtual bool processExists(pid_t process) = 0;
    // When the process of this number started, to the second; false where the host cannot
    // tell (it is gone, or hidden from this user).
    virtual bool processStartTime(pid_t process, std::time_t& started) = 0;
    // The effective user and group ids the process runs as, and their names (the number
    // itself where the system has no name for it).
    virtual UserId userId() = 0;
    virtual GroupId groupId() = 0;
    virtual std::string userName(UserId user) = 0;
    virtual std::string groupName(GroupId group) = 0;
    // The steady clock, which waits are measured by, and a wait on it.
    virtual std::chrono::steady_clock::time_point steadyNow() = 0;
    virtual void sleepFor(std::chrono::steady_clock::duration duration) = 0;
    // mktime: the time that the local calendar record stands for, with the record normalised;
    // -1 when it stands for none.
    virtual std::time_t localToTime(std::tm& calendar) = 0;
    // localtime_r: the local calendar record of `time`; false when there is none.
    virtual bool timeToLocal(std::time_t time, std::tm& calendar) = 0;
};

// The host's own name of its null device.
extern const char* const kNullDevice;

// The Os in force: the host itself unless a ScopedOs has put another in place.
Os& os();

// Puts `replacement` in force for its lifetime; the one before comes back after.
class ScopedOs {
  public:
    explicit ScopedOs(Os& replacement);
    ~ScopedOs();
    ScopedOs(const ScopedOs&) = delete;
    ScopedOs& operator=(const ScopedOs&) = delete;

  private:
    Os* previous_;
};

} // namespace platform
