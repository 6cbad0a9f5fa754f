// The POSIX host: Linux with the GNU C library.
#include "platform/os.h"
#include "platform/standard_library_os.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

void fillStatus(const struct stat& info, FileStatus& status) {
    status.type = entryTypeOf(info.st_mode);
    status.permissions = info.st_mode & 07777;
    status.size = info.st_size;
    status.device = info.st_dev;
    status.inode = info.st_ino;
    status.links = info.st_nlink;
    status.specialDevice = info.st_rdev;
    status.owner = info.st_uid;
    status.group = info.st_gid;
    status.modifiedSeconds = info.st_mtim.tv_sec;
    status.modifiedNanoseconds = info.st_mtim.tv_nsec;
}

// The 22nd field of /proc/PID/stat: the clock ticks from boot to the process's start. The
// command name (the second field, in parentheses) may hold blanks and parentheses itself, so
// the fields are counted from the last ')'.
bool startTicks(ProcessId process, unsigned long long& ticks) {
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
bool wallClockStart(ProcessId process, std::time_t& started) {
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

// The fault this layer tells apart that errno value `error` stands for, the value kept.
HostStatus faultOf(int error) {
    switch (error) {
    case ENOENT:
        return HostStatus::failure(HostFault::NotFound, error);
    case ENOTDIR:
        return HostStatus::failure(HostFault::NotDirectory, error);
    case ENAMETOOLONG:
        return HostStatus::failure(HostFault::NameTooLong, error);
    case EEXIST:
        return HostStatus::failure(HostFault::Exists, error);
    case ELOOP:
        return HostStatus::failure(HostFault::LinkRefused, error);
    case EISDIR:
        return HostStatus::failure(HostFault::IsDirectory, error);
    case ENXIO:
        return HostStatus::failure(HostFault::Unopenable, error);
    case EACCES:
    case EPERM:
    case EROFS:
        return HostStatus::failure(HostFault::NoPermission, error);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return HostStatus::failure(HostFault::NoSpace, error);
    case EIO:
        return HostStatus::failure(HostFault::IoError, error);
    case ENOTSUP:
    case ENOSYS:
        return HostStatus::failure(HostFault::Unsupported, error);
    case EXDEV:
        return HostStatus::failure(HostFault::CrossDevice, error);
    case EWOULDBLOCK:
    case EINTR:
        return HostStatus::failure(HostFault::Busy, error);
    case ENOMEM:
        return HostStatus::failure(HostFault::NoMemory, error);
    default:
        return HostStatus::failure(HostFault::Other, error);
    }
}

// How a call that gives 0 (or a descriptor) on success and -1 on a failure went.
HostStatus resultOf(int result) {
    return result >= 0 ? HostStatus::success() : faultOf(errno);
}

// The file systems that have no hard links (FAT, some network shares) say so with these, and
// protected_hardlinks with EPERM for a file the run may not link.
HostStatus linkStatus(int result) {
    if (result == 0)
        return HostStatus::success();
    const int error = errno;
    if (error == EPERM || error == EMLINK || error == ENOTSUP || error == ENOSYS)
        return HostStatus::failure(HostFault::Unsupported, error);
    return faultOf(error);
}

// Every open is made without waiting and without taking a terminal, and its descriptor is the
// process's alone.
int openFlags(const OpenRequest& request) {
    int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    switch (request.use) {
    case OpenRequest::Use::Read:
        flags |= O_RDONLY;
        break;
    case OpenRequest::Use::Write:
        flags |= O_WRONLY;
        break;
    case OpenRequest::Use::ReadWrite:
        flags |= O_RDWR;
        break;
    }
    if (request.creation == OpenRequest::Creation::CreateIfMissing)
        flags |= O_CREAT;
    else if (request.creation == OpenRequest::Creation::CreateNew)
        flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
    if (request.append)
        flags |= O_APPEND;
    if (request.links == Links::NotFollowed)
        flags |= O_NOFOLLOW;
    if (request.directory)
        flags |= O_DIRECTORY;
    return flags;
}

int whenceOf(SeekFrom from) {
    switch (from) {
    case SeekFrom::Start:
        return SEEK_SET;
    case SeekFrom::Current:
        return SEEK_CUR;
    case SeekFrom::End:
        return SEEK_END;
    }
    return SEEK_SET;
}

int accessModeOf(unsigned wanted) {
    int mode = F_OK;
    if ((wanted & kMayRead) != 0)
        mode |= R_OK;
    if ((wanted & kMayWrite) != 0)
        mode |= W_OK;
    if ((wanted & kMayEnter) != 0)
        mode |= X_OK;
    return mode;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The stop signals: a service manager's or a shutdown's, a terminal's, a closed session's.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

class PosixOs final : public StandardLibraryOs {
  public:
    HostStatus openFile(const char* path, const OpenRequest& request, int& fd) override {
        fd = ::open(path, openFlags(request), static_cast<mode_t>(request.mode));
        return resultOf(fd);
    }
    // O_TMPFILE makes a file that no directory lists until it is linked.
    HostStatus createUnnamed(const char* directory, unsigned mode, int& fd) override {
        fd = ::open(directory, O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd >= 0)
            return HostStatus::success();
        // A file system without O_TMPFILE refuses it with one of these.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return HostStatus::failure(HostFault::Unsupported, errno);
        return faultOf(errno);
    }
    // The descriptor names the file itself where the kernel lets this process link it so (from
    // Linux 6.10 the file's own opener, before that only with CAP_DAC_READ_SEARCH, ENOENT
    // otherwise); else the link goes through /proc, which needs no privilege but costs a
    // lookup of its own.
    HostStatus linkUnnamed(int fd, const char* target) override {
        if (::linkat(fd, "", AT_FDCWD, target, AT_EMPTY_PATH) == 0)
            return HostStatus::success();
        if (errno == EEXIST)
            return faultOf(errno);
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        return linkStatus(::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target, AT_SYMLINK_FOLLOW));
    }
    HostStatus allowWaits(int fd) override {
        const int flags = ::fcntl(fd, F_GETFL, 0);
        if (flags == -1)
            return faultOf(errno);
        return resultOf(::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK));
    }
    HostStatus read(int fd, void* buffer, std::size_t count, std::size_t& got) override {
        got = 0;
        for (;;) {
            const ssize_t result = ::read(fd, buffer, count);
            if (result >= 0) {
                got = static_cast<std::size_t>(result);
                return HostStatus::success();
            }
            if (errno != EINTR)
                return faultOf(errno);
        }
    }
    HostStatus write(int fd, const void* buffer, std::size_t count, std::size_t& written) override {
        written = 0;
        for (;;) {
            const ssize_t result = ::write(fd, buffer, count);
            if (result > 0) {
                written = static_cast<std::size_t>(result);
                return HostStatus::success();
            }
            if (result == 0)
                return HostStatus::failure(HostFault::IoError);
            if (errno != EINTR)
                return faultOf(errno);
        }
    }
    HostStatus seek(int fd, FileOffset offset, SeekFrom from, FileOffset& at) override {
        at = ::lseek(fd, offset, whenceOf(from));
        return at >= 0 ? HostStatus::success() : faultOf(errno);
    }
    HostStatus truncate(int fd, FileOffset length) override {
        return resultOf(::ftruncate(fd, length));
    }
    // A device such as /dev/null has nothing to make durable, and says so with EINVAL.
    HostStatus flush(int fd) override {
        if (::fsync(fd) == 0)
            return HostStatus::success();
        return errno == EINVAL ? HostStatus::failure(HostFault::Unsupported, errno)
                               : faultOf(errno);
    }
    HostStatus flushStorage(int fd) override { return resultOf(::syncfs(fd)); }
    HostStatus close(int fd) override { return resultOf(::close(fd)); }
    HostStatus statusOf(int fd, FileStatus& status) override {
        struct stat info;
        return told(::fstat(fd, &info), info, status);
    }
    HostStatus setOwner(int fd, UserId owner, GroupId group) override {
        return resultOf(::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)));
    }
    HostStatus tryLock(int fd) override { return resultOf(::flock(fd, LOCK_EX | LOCK_NB)); }

    HostStatus status(const char* path, Links links, FileStatus& status) override {
        struct stat info;
        const int result = links == Links::Followed ? ::stat(path, &info) : ::lstat(path, &info);
        return told(result, info, status);
    }
    HostStatus statusIn(int directory, const char* name, Links links, FileStatus& status) override {
        struct stat info;
        const int flags = links == Links::Followed ? 0 : AT_SYMLINK_NOFOLLOW;
        return told(::fstatat(directory, name, &info, flags), info, status);
    }
    HostStatus checkAccess(const char* path, unsigned wanted) override {
        return resultOf(::access(path, accessModeOf(wanted)));
    }
    HostStatus listDirectory(const char* path, std::vector<std::string>& names) override {
        names.clear();
        const std::unique_ptr<DIR, DirCloser> dir(::opendir(path));
        if (!dir)
            return faultOf(errno);
        for (;;) {
            // readdir reports an error only through errno, and leaves it alone at the end.
            errno = 0;
            const dirent* const entry = ::readdir(dir.get());
            if (entry == nullptr)
                break;
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        return errno == 0 ? HostStatus::success() : faultOf(errno);
    }
    // Of what a symbolic link points to, not of the link, where the kernel can say so.
    HostStatus link(const char* from, const char* to, Links links) override {
        if (links == Links::NotFollowed)
            return linkStatus(::link(from, to));
        const int linked = ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
        return linked != 0 && errno == ENOSYS ? linkStatus(::link(from, to)) : linkStatus(linked);
    }
    // EINVAL where the file system cannot refuse a target, ENOSYS where the kernel cannot.
    HostStatus renameNoReplace(const char* from, const char* to) override {
        if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            return HostStatus::success();
        if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)
            return HostStatus::failure(HostFault::Unsupported, errno);
        return faultOf(errno);
    }
    HostStatus remove(const char* path) override { return resultOf(::unlink(path)); }
    HostStatus makeDirectory(const char* path, unsigned mode) override {
        return resultOf(::mkdir(path, static_cast<mode_t>(mode)));
    }
    HostStatus canonicalPath(const char* path, std::string& resolved) override {
        const std::unique_ptr<char, MallocFree> real(::realpath(path, nullptr));
        if (!real)
            return faultOf(errno);
        resolved = real.get();
        return HostStatus::success();
    }
    HostStatus linkTarget(const char* path, std::string& target) override {
        std::vector<char> buffer(256);
        for (;;) {
            const ssize_t length = ::readlink(path, buffer.data(), buffer.size());
            if (length < 0)
                return faultOf(errno);
            // A link that fills the buffer may have been cut short: try again with more room.
            if (static_cast<std::size_t>(length) < buffer.size()) {
                target.assign(buffer.data(), static_cast<std::size_t>(length));
                return HostStatus::success();
            }
            buffer.resize(buffer.size() * 2);
        }
    }

    HostStatus currentDirectory(std::string& dir) override {
        const std::unique_ptr<char, MallocFree> cwd(::getcwd(nullptr, 0));
        if (!cwd)
            return faultOf(errno);
        dir = cwd.get();
        return HostStatus::success();
    }
    HostStatus programFile(std::string& path) override {
        return linkTarget("/proc/self/exe", path);
    }

    bool outputIsTerminal() override { return ::isatty(STDOUT_FILENO) != 0; }
    ProcessId processId() override { return ::getpid(); }
    void ignoreWriteSignals() override {
        std::signal(SIGXFSZ, SIG_IGN);
        std::signal(SIGPIPE, SIG_IGN);
    }
    // System calls a stop interrupts are restarted.
    void catchStopRequests(void (*handler)(int)) override {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : kStopSignals)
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

    // kill with signal 0: one of another user's counts too.
    bool processExists(ProcessId process) override {
        return ::kill(process, 0) == 0 || errno == EPERM;
    }
    bool processStartTime(ProcessId process, std::time_t& started) override {
        return wallClockStart(process, started);
    }

    bool timeToLocal(std::time_t time, std::tm& calendar) override {
        return ::localtime_r(&time, &calendar) != nullptr;
    }

  private:
    // Fills `status` from what the host said, when it said it (result 0).
    static HostStatus told(int result, const struct stat& info, FileStatus& status) {
        if (result != 0)
            return faultOf(errno);
        fillStatus(info, status);
        return HostStatus::success();
    }
};

} // namespace

const char* const kNullDevice = "/dev/null";

Os& hostOs() {
    static PosixOs host;
    return host;
}

} // namespace platform
