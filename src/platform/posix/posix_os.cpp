// The POSIX host: Linux with the GNU C library.
#include "platform/os.h"
#include "platform/standard_library_os.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <new>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The host this file is written for: Linux with the GNU C library (O_TMPFILE, syncfs,
// renameat2). No other POSIX host is built or tested.
#if !defined(__linux__) || !defined(__GLIBC__)
#error "the POSIX host layer builds on Linux with glibc only"
#endif

namespace platform {

struct DirectoryStream {
    DIR* dir;
};

namespace {

EntryType entryTypeOf(mode_t mode) {
    if (S_ISREG(mode))
        return EntryType::RegularFile;
    if (S_ISDIR(mode))
        return EntryType::Directory;
    if (S_ISLNK(mode))
        return EntryType::SymbolicLink;
    if (S_ISCHR(mode))
        return EntryType::CharacterDevice;
    return EntryType::Other;
}

// Fills `status` from what the host said, when it said it (result 0).
int told(int result, const struct stat& info, FileStatus* status) {
    if (result != 0)
        return result;
    status->type = entryTypeOf(info.st_mode);
    status->permissions = info.st_mode & 07777;
    status->size = info.st_size;
    status->device = info.st_dev;
    status->inode = info.st_ino;
    status->links = info.st_nlink;
    status->specialDevice = info.st_rdev;
    status->owner = info.st_uid;
    status->group = info.st_gid;
    status->modifiedSeconds = info.st_mtim.tv_sec;
    status->modifiedNanoseconds = info.st_mtim.tv_nsec;
    return 0;
}

// The 22nd field of /proc/PID/stat: the clock ticks from boot to the process's start. The
// command name (the second field, in parentheses) may hold blanks and parentheses itself, so
// the fields are counted from the last ')'.
bool startTicks(pid_t process, unsigned long long& ticks) {
    const std::string path = "/proc/" + std::to_string(process) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    char buffer[1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (got <= 0)
        return false;
    const std::string text(buffer, static_cast<std::size_t>(got));
    std::size_t at = text.rfind(')');
    if (at == std::string::npos)
        return false;
    constexpr int kBlanksBeforeStartTime = 20; // after the ')', one before each of fields 3 to 22
    for (int blank = 0; blank < kBlanksBeforeStartTime; ++blank) {
        at = text.find(' ', at + 1);
        if (at == std::string::npos)
            return false;
    }
    char* end = nullptr;
    ticks = std::strtoull(text.c_str() + at + 1, &end, 10);
    return end != text.c_str() + at + 1;
}

// The start is told in ticks since boot; the boot's wall-clock time is now less the time
// since boot (CLOCK_BOOTTIME, which counts a suspend as /proc does), so no /proc/stat is
// needed, which a unit's ProcSubset=pid hides.
bool wallClockStart(pid_t process, std::time_t& started) {
    unsigned long long ticks = 0;
    struct timespec sinceBoot {};
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!startTicks(process, ticks) || ticksPerSecond <= 0 ||
        ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return false;
    const std::time_t boot = std::time(nullptr) - sinceBoot.tv_sec;
    started =
        boot + static_cast<std::time_t>(ticks / static_cast<unsigned long long>(ticksPerSecond));
    return true;
}

struct MallocFree {
    void operator()(char* p) const { std::free(p); }
};

class PosixOs final : public StandardLibraryOs {
  public:
    int open(const char* path, int flags, mode_t mode) override {
        return ::open(path, flags, mode);
    }
    ssize_t read(int fd, void* buffer, std::size_t count) override {
        return ::read(fd, buffer, count);
    }
    ssize_t write(int fd, const void* buffer, std::size_t count) override {
        return ::write(fd, buffer, count);
    }
    FileOffset lseek(int fd, FileOffset offset, int whence) override {
        return ::lseek(fd, offset, whence);
    }
    int ftruncate(int fd, FileOffset length) override { return ::ftruncate(fd, length); }
    int fcntl(int fd, int command, int argument) override { return ::fcntl(fd, command, argument); }
    int fsync(int fd) override { return ::fsync(fd); }
    int syncfs(int fd) override { return ::syncfs(fd); }
    int close(int fd) override { return ::close(fd); }
    int stat(const char* path, FileStatus* status) override {
        struct stat info;
        return told(::stat(path, &info), info, status);
    }
    int lstat(const char* path, FileStatus* status) override {
        struct stat info;
        return told(::lstat(path, &info), info, status);
    }
    int fstat(int fd, FileStatus* status) override {
        struct stat info;
        return told(::fstat(fd, &info), info, status);
    }
    int access(const char* path, int mode) override { return ::access(path, mode); }

    // Out of memory for the stream, the directory is closed again and the open fails as
    // opendir does then, with ENOMEM: a call of the seam never throws.
    DirectoryStream* opendir(const char* path) override {
        DIR* const dir = ::opendir(path);
        if (dir == nullptr)
            return nullptr;
        auto* const stream = new (std::nothrow) DirectoryStream{dir};
        if (stream == nullptr) {
            ::closedir(dir);
            errno = ENOMEM;
        }
        return stream;
    }
    const char* readdir(DirectoryStream* stream) override {
        const dirent* const entry = ::readdir(stream->dir);
        return entry != nullptr ? entry->d_name : nullptr;
    }
    int closedir(DirectoryStream* stream) override {
        const int result = ::closedir(stream->dir);
        delete stream;
        return result;
    }

    int link(const char* from, const char* to) override { return ::link(from, to); }
    int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) override {
        return ::linkat(fromDir, from, toDir, to, flags);
    }
    int rename(const char* from, const char* to) override { return std::rename(from, to); }
    int renameNoReplace(const char* from, const char* to) override {
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    }
    int unlink(const char* path) override { return ::unlink(path); }
    int mkdir(const char* path, mode_t mode) override { return ::mkdir(path, mode); }
    int fchown(int fd, UserId owner, GroupId group) override {
        return ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group));
    }
    int flock(int fd, int operation) override { return ::flock(fd, operation); }

    bool getcwd(std::string& dir) override {
        const std::unique_ptr<char, MallocFree> cwd(::getcwd(nullptr, 0));
        if (!cwd)
            return false;
        dir = cwd.get();
        return true;
    }
    bool realpath(const char* path, std::string& resolved) override {
        const std::unique_ptr<char, MallocFree> real(::realpath(path, nullptr));
        if (!real)
            return false;
        resolved = real.get();
        return true;
    }
    bool readlink(const char* path, std::string& target) override {
        std::vector<char> buffer(256);
        for (;;) {
            const ssize_t length = ::readlink(path, buffer.data(), buffer.size());
            if (length < 0)
                return false;
            // A link that fills the buffer may have been cut short: try again with more room.
            if (static_cast<std::size_t>(length) < buffer.size()) {
                target.assign(buffer.data(), static_cast<std::size_t>(length));
                return true;
            }
            buffer.resize(buffer.size() * 2);
        }
    }
    bool isTerminal(int fd) override { return ::isatty(fd) != 0; }

    pid_t processId() override { return ::getpid(); }
    void ignoreSignal(int signal) override { std::signal(signal, SIG_IGN); }

    void catchSignal(int signal, void (*handler)(int)) override {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }

    UserId userId() override { return ::geteuid(); }

    GroupId groupId() override { return ::getegid(); }

    std::string userName(UserId user) override {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr)
            return found->pw_name;
        return std::to_string(user);
    }

    std::string groupName(GroupId group) override {
        std::vector<char> buffer(16384);
        struct group entry {};
        struct group* found = nullptr;
        if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr)
            return found->gr_name;
        return std::to_string(group);
    }

    bool processExists(pid_t process) override { return ::kill(process, 0) == 0 || errno == EPERM; }
    bool processStartTime(pid_t process, std::time_t& started) override {
        return wallClockStart(process, started);
    }

    bool timeToLocal(std::time_t time, std::tm& calendar) override {
        return ::localtime_r(&time, &calendar) != nullptr;
    }
};

} // namespace

const char* const kNullDevice = "/dev/null";

Os& hostOs() {
    static PosixOs host;
    return host;
}

} // namespace platform
