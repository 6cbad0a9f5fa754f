// The Windows host: the seam's calls made of the Win32 API, paths and names in the ANSI code
// page, as the mailers beside it spell them.
#include "platform/host_constants.h"
#include "platform/os.h"
#include "platform/standard_library_os.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform {

// What stands in a listed name for a character the ANSI code page cannot write.
constexpr char kUnwritable = '\x7F';

struct DirectoryStream {
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data{};
    bool pending = false; // data holds an entry not yet given
    std::string name;     // the entry last given
};

namespace {

int failWith(int error) {
    errno = error;
    return -1;
}

int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_QUOTA:
        return EDQUOT;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_TOO_MANY_LINKS:
        return EMLINK;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
        return ENOTSUP;
    case ERROR_LOCK_VIOLATION:
    case ERROR_IO_PENDING:
        return EWOULDBLOCK;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    default:
        return EIO;
    }
}

int failLast() {
    return failWith(errnoOf(GetLastError()));
}

std::wstring wide(const char* text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &result[0], length);
    result.resize(static_cast<std::size_t>(length - 1));
    return result;
}

// The ANSI spelling of a name; false when the code page cannot write it, for then no byte
// string names the file.
bool narrow(const wchar_t* text, std::string& result) {
    BOOL lossy = FALSE;
    const int length =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &lossy);
    if (length <= 0)
        return false;
    result.assign(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, &result[0], length, nullptr,
                        &lossy);
    result.resize(static_cast<std::size_t>(length - 1));
    return lossy == FALSE;
}

// Unix seconds and nanoseconds of a FILETIME (100 ns steps since 1601).
void unixTimeOf(const FILETIME& time, std::int64_t& seconds, std::int64_t& nanoseconds) {
    constexpr std::int64_t kStepsTo1970 = 116444736000000000LL;
    const std::int64_t steps =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                  time.dwLowDateTime) -
        kStepsTo1970;
    seconds = steps / 10000000;
    nanoseconds = (steps % 10000000) * 100;
    if (nanoseconds < 0) {
        seconds -= 1;
        nanoseconds += 1000000000;
    }
}

// The null device, as a stat of it tells; other character devices (CON, COM1) differ.
constexpr std::uint64_t kNullDeviceNumber = 1;
constexpr std::uint64_t kOtherDeviceNumber = 2;

bool namesNullDevice(const std::wstring& path) {
    std::size_t start = path.find_last_of(L"\\/:");
    start = start == std::wstring::npos ? 0 : start + 1;
    std::wstring name = path.substr(start, path.find(L'.', start) - start);
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(towupper(c));
    return name == L"NUL";
}

int statusOfHandle(HANDLE handle, bool nullDevice, bool noFollow, FileStatus* status) {
    *status = FileStatus();
    const DWORD fileType = GetFileType(handle);
    if (fileType == FILE_TYPE_CHAR) {
        status->type = EntryType::CharacterDevice;
        status->permissions = 0666;
        status->specialDevice = nullDevice ? kNullDeviceNumber : kOtherDeviceNumber;
        return 0;
    }
    if (fileType != FILE_TYPE_DISK) {
        status->type = EntryType::Other;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return failLast();
    const DWORD attributes = info.dwFileAttributes;
    if (noFollow && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        status->type = EntryType::SymbolicLink;
    else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        status->type = EntryType::Directory;
    else
        status->type = EntryType::RegularFile;
    const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    status->permissions = status->type == EntryType::Directory ? 0777 : readOnly ? 0444 : 0666;
    status->size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    status->device = info.dwVolumeSerialNumber;
    status->inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status->links = info.nNumberOfLinks;
    unixTimeOf(info.ftLastWriteTime, status->modifiedSeconds, status->modifiedNanoseconds);
    return 0;
}

// A handle for asking about a path (a directory too), without reading or writing it and
// without keeping anyone else from doing either.
HANDLE openForQuery(const std::wstring& path, bool noFollow) {
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (noFollow)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
}

int statPath(const char* path, bool noFollow, FileStatus* status) {
    const std::wstring name = wide(path);
    const HANDLE handle = openForQuery(name, noFollow);
    if (handle == INVALID_HANDLE_VALUE)
        return failLast();
    const int result = statusOfHandle(handle, namesNullDevice(name), noFollow, status);
    CloseHandle(handle);
    return result;
}

// O_TRUNC is never the open's own: what stands at the path is looked at first (a link under
// O_NOFOLLOW is refused untouched), and emptied only then.
DWORD dispositionOf(int flags) {
    if ((flags & O_CREAT) == 0)
        return OPEN_EXISTING;
    return (flags & O_EXCL) != 0 ? CREATE_NEW : OPEN_ALWAYS;
}

// Appending is the host's own: a handle with the right to append and not to write anywhere
// else puts every write at the end, in one step, as O_APPEND does.
DWORD accessOf(int flags) {
    const int use = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    DWORD access = FILE_READ_ATTRIBUTES;
    if (use == O_RDONLY || use == O_RDWR)
        access |= GENERIC_READ;
    if (use == O_WRONLY || use == O_RDWR)
        access |= (flags & O_APPEND) != 0 ? (FILE_APPEND_DATA | SYNCHRONIZE) : GENERIC_WRITE;
    return access;
}

// A console control event stops a run as a stop signal does on POSIX: Ctrl-C is SIGINT,
// Ctrl-Break SIGTERM, and the console's close, a logoff or a shutdown SIGHUP.
void (*stopHandlers[32])(int) = {};

int signalOfEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        return SIGINT;
    case CTRL_BREAK_EVENT:
        return SIGTERM;
    default:
        return SIGHUP;
    }
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    const int signal = signalOfEvent(event);
    void (*const handler)(int) = stopHandlers[signal];
    if (handler == nullptr)
        return FALSE;
    handler(signal);
    // After a close, a logoff or a shutdown the process ends once this returns: wait here
    // while the run goes on to its next safe point and ends itself, which ends this thread.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

class WindowsOs final : public StandardLibraryOs {
  public:
    WindowsOs() {
        // An unattended run asks no one: a drive without a disk fails as a missing path
        // instead of showing a dialog box.
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        // The console takes bytes as they are: LF stays LF, and the code page bytes reach it
        // unchanged.
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
    }

    int open(const char* path, int flags, mode_t) override {
        if ((flags & O_TMPFILE) == O_TMPFILE)
            return failWith(EOPNOTSUPP);
        const std::wstring name = wide(path);
        const bool noFollow = (flags & O_NOFOLLOW) != 0;
        DWORD attributes = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;
        if (noFollow)
            attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
        const HANDLE handle = CreateFileW(name.c_str(), accessOf(flags),
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, dispositionOf(flags), attributes, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // A directory opened to write: what POSIX calls it.
            const DWORD found = GetFileAttributesW(name.c_str());
            if (error == ERROR_ACCESS_DENIED && found != INVALID_FILE_ATTRIBUTES &&
                (found & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return failWith(EISDIR);
            return failWith(errnoOf(error));
        }
        const bool nullDevice = namesNullDevice(name);
        FileStatus status;
        if (statusOfHandle(handle, nullDevice, noFollow, &status) != 0) {
            CloseHandle(handle);
            return -1;
        }
        if (status.type == EntryType::SymbolicLink) {
            CloseHandle(handle);
            return failWith(ELOOP);
        }
        if ((flags & O_DIRECTORY) != 0 && status.type != EntryType::Directory) {
            CloseHandle(handle);
            return failWith(ENOTDIR);
        }
        if ((flags & O_TRUNC) != 0 && status.type == EntryType::RegularFile &&
            !SetEndOfFile(handle)) {
            const int error = errnoOf(GetLastError());
            CloseHandle(handle);
            return failWith(error);
        }
        return remember(handle, flags, nullDevice);
    }

    ssize_t read(int fd, void* buffer, std::size_t count) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return failWith(EBADF);
        DWORD got = 0;
        const DWORD asked = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        if (!ReadFile(d->handle, buffer, asked, &got, nullptr)) {
            if (GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_BROKEN_PIPE)
                return 0;
            return failLast();
        }
        return static_cast<ssize_t>(got);
    }

    ssize_t write(int fd, const void* buffer, std::size_t count) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return failWith(EBADF);
        DWORD written = 0;
        const DWORD asked = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        if (!WriteFile(d->handle, buffer, asked, &written, nullptr))
            return failLast();
        d->written = true;
        return static_cast<ssize_t>(written);
    }

    FileOffset lseek(int fd, FileOffset offset, int whence) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return failWith(EBADF);
        LARGE_INTEGER distance;
        distance.QuadPart = offset;
        LARGE_INTEGER at;
        const DWORD method = whence == SEEK_SET   ? FILE_BEGIN
                             : whence == SEEK_CUR ? FILE_CURRENT
                                                  : FILE_END;
        if (d->device)
            return 0;
        if (!SetFilePointerEx(d->handle, distance, &at, method))
            return failLast();
        return at.QuadPart;
    }

    int ftruncate(int fd, FileOffset length) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return failWith(EBADF);
        if (d->device)
            return 0;
        LARGE_INTEGER here;
        LARGE_INTEGER zero;
        zero.QuadPart = 0;
        LARGE_INTEGER end;
        end.QuadPart = length;
        if (!SetFilePointerEx(d->handle, zero, &here, FILE_CURRENT) ||
            !SetFilePointerEx(d->handle, end, nullptr, FILE_BEGIN) || !SetEndOfFile(d->handle))
            return failLast();
        SetFilePointerEx(d->handle, here, nullptr, FILE_BEGIN);
        d->written = true;
        return 0;
    }

    int fcntl(int fd, int command, int argument) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return failWith(EBADF);
        if (command == F_GETFL)
            return d->flags;
        if (command == F_SETFL) {
            d->flags = argument;
            return 0;
        }
        return failWith(EINVAL);
    }

    int fsync(int fd) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return failWith(EBADF);
        if (d->device)
            return failWith(EINVAL);
        return FlushFileBuffers(d->handle) ? 0 : failLast();
    }

    // Windows flushes a file, not a file system: every file written is flushed at its close
    // (below), so what syncfs would make durable is durable already.
    int syncfs(int fd) override { return find(fd) != nullptr ? 0 : failWith(EBADF); }

    int close(int fd) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return failWith(EBADF);
        const bool flushed = !d->written || d->device || FlushFileBuffers(d->handle);
        const DWORD flushError = flushed ? 0 : GetLastError();
        const bool closed = CloseHandle(d->handle) != 0;
        const DWORD closeError = closed ? 0 : GetLastError();
        forget(fd);
        if (!flushed)
            return failWith(errnoOf(flushError));
        return closed ? 0 : failWith(errnoOf(closeError));
    }

    int stat(const char* path, FileStatus* info) override { return statPath(path, false, info); }
    int lstat(const char* path, FileStatus* info) override { return statPath(path, true, info); }
    int fstat(int fd, FileStatus* info) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return failWith(EBADF);
        const bool noFollow = (d->flags & O_NOFOLLOW) != 0;
        return statusOfHandle(d->handle, d->device, noFollow, info);
    }

    int access(const char* path, int mode) override {
        const DWORD attributes = GetFileAttributesW(wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return failLast();
        const bool readOnlyFile = (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                                  (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        if ((mode & W_OK) != 0 && readOnlyFile)
            return failWith(EACCES);
        if ((mode & R_OK) != 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return tryReading(path);
        return 0;
    }

    // A file another program holds open without read sharing (an upload in progress) cannot
    // be read now, whatever its attributes say: only an open tells.
    static int tryReading(const char* path) {
        const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return failLast();
        CloseHandle(handle);
        return 0;
    }

    DirectoryStream* opendir(const char* path) override {
        std::wstring pattern = wide(path);
        if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' &&
            pattern.back() != L':')
            pattern += L'\\';
        pattern += L'*';
        auto* const stream = new (std::nothrow) DirectoryStream;
        if (stream == nullptr) {
            failWith(ENOMEM);
            return nullptr;
        }
        stream->find = FindFirstFileW(pattern.c_str(), &stream->data);
        if (stream->find == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            delete stream;
            failWith(errnoOf(error));
            return nullptr;
        }
        stream->pending = true;
        return stream;
    }

    // A name the ANSI code page cannot write is given with DEL (0x7F) in place of what it
    // cannot: no byte string opens that file, and the walk passes a name with a control byte
    // over as one no mailer can send.
    const char* readdir(DirectoryStream* stream) override {
        if (!stream->pending) {
            if (!FindNextFileW(stream->find, &stream->data)) {
                if (GetLastError() != ERROR_NO_MORE_FILES)
                    failLast();
                return nullptr;
            }
        }
        stream->pending = false;
        if (!narrow(stream->data.cFileName, stream->name)) {
            stream->name.clear();
            for (const wchar_t* c = stream->data.cFileName; *c != L'\0'; ++c)
                stream->name += *c < 0x80 ? static_cast<char>(*c) : kUnwritable;
        }
        return stream->name.c_str();
    }

    int closedir(DirectoryStream* stream) override {
        const bool closed = FindClose(stream->find) != 0;
        delete stream;
        return closed ? 0 : failLast();
    }

    int link(const char* from, const char* to) override {
        return CreateHardLinkW(wide(to).c_str(), wide(from).c_str(), nullptr) ? 0 : failLast();
    }
    int linkat(int, const char*, int, const char*, int) override { return failWith(ENOSYS); }
    int rename(const char* from, const char* to) override {
        return MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? 0
                   : failLast();
    }
    int renameNoReplace(const char* from, const char* to) override {
        return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH)
                   ? 0
                   : failLast();
    }
    int unlink(const char* path) override {
        return DeleteFileW(wide(path).c_str()) ? 0 : failLast();
    }
    // Windows keeps no numeric owners: a file is its maker's.
    int fchown(int fd, UserId, GroupId) override {
        return find(fd) == nullptr ? failWith(EBADF) : 0;
    }
    int mkdir(const char* path, mode_t) override {
        return CreateDirectoryW(wide(path).c_str(), nullptr) ? 0 : failLast();
    }

    int flock(int fd, int operation) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return failWith(EBADF);
        OVERLAPPED whole{};
        if ((operation & LOCK_UN) != 0)
            return UnlockFileEx(d->handle, 0, MAXDWORD, MAXDWORD, &whole) ? 0 : failLast();
        DWORD flags = (operation & LOCK_EX) != 0 ? LOCKFILE_EXCLUSIVE_LOCK : 0;
        if ((operation & LOCK_NB) != 0)
            flags |= LOCKFILE_FAIL_IMMEDIATELY;
        return LockFileEx(d->handle, flags, 0, MAXDWORD, MAXDWORD, &whole) ? 0 : failLast();
    }

    bool getcwd(std::string& dir) override {
        const DWORD length = GetCurrentDirectoryW(0, nullptr);
        std::wstring buffer(length, L'\0');
        const DWORD got = GetCurrentDirectoryW(length, &buffer[0]);
        if (got == 0 || got >= length) {
            failLast();
            return false;
        }
        buffer.resize(got);
        return narrow(buffer.c_str(), dir) || (failWith(ENOENT), false);
    }

    // The full path (a drive's current directory for `D:`), with links followed where the
    // host can tell their targets.
    bool realpath(const char* path, std::string& resolved) override {
        const std::wstring name = wide(path);
        wchar_t full[MAX_PATH * 4];
        const DWORD length = GetFullPathNameW(name.c_str(), MAX_PATH * 4, full, nullptr);
        if (length == 0 || length >= MAX_PATH * 4) {
            failLast();
            return false;
        }
        if (GetFileAttributesW(full) == INVALID_FILE_ATTRIBUTES) {
            failLast();
            return false;
        }
        std::wstring result = full;
        const HANDLE handle = openForQuery(full, false);
        if (handle != INVALID_HANDLE_VALUE) {
            wchar_t final[MAX_PATH * 4];
            const DWORD got =
                GetFinalPathNameByHandleW(handle, final, MAX_PATH * 4, VOLUME_NAME_DOS);
            CloseHandle(handle);
            if (got > 0 && got < MAX_PATH * 4) {
                result = final;
                if (result.compare(0, 4, L"\\\\?\\") == 0 && result.compare(4, 4, L"UNC\\") != 0)
                    result.erase(0, 4);
            }
        }
        if (result.size() > 3 && (result.back() == L'\\' || result.back() == L'/'))
            result.pop_back();
        return narrow(result.c_str(), resolved) || (failWith(ENOENT), false);
    }

    // Links are not followed by name on this host; the one link asked for, the program's own
    // path as Linux names it, is the module's file.
    bool readlink(const char* path, std::string& target) override {
        if (std::string(path) != "/proc/self/exe") {
            failWith(EINVAL);
            return false;
        }
        wchar_t module[MAX_PATH * 4];
        const DWORD got = GetModuleFileNameW(nullptr, module, MAX_PATH * 4);
        if (got == 0 || got >= MAX_PATH * 4) {
            failLast();
            return false;
        }
        return narrow(module, target) || (failWith(ENOENT), false);
    }

    bool isTerminal(int fd) override {
        const DWORD which = fd == 0   ? STD_INPUT_HANDLE
                            : fd == 1 ? STD_OUTPUT_HANDLE
                                      : STD_ERROR_HANDLE;
        DWORD mode = 0;
        return fd >= 0 && fd <= 2 && GetConsoleMode(GetStdHandle(which), &mode) != 0;
    }

    pid_t processId() override { return static_cast<pid_t>(GetCurrentProcessId()); }
    // Windows sends no signal for a closed pipe or a file too large: a write just fails.
    void ignoreSignal(int) override {}

    void catchSignal(int signal, void (*handler)(int)) override {
        if (signal <= 0 || signal >= 32)
            return;
        stopHandlers[signal] = handler;
        static std::once_flag installed;
        std::call_once(installed, [] { SetConsoleCtrlHandler(onConsoleEvent, TRUE); });
    }

    bool processExists(pid_t process) override {
        const HANDLE handle =
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
        if (handle == nullptr)
            return GetLastError() == ERROR_ACCESS_DENIED;
        DWORD code = 0;
        const bool running = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
        CloseHandle(handle);
        return running;
    }

    bool processStartTime(pid_t process, std::time_t& started) override {
        const HANDLE handle =
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
        if (handle == nullptr)
            return false;
        // An ended process keeps its times while a handle to it stays open somewhere.
        DWORD code = 0;
        FILETIME creation{}, exit{}, kernel{}, user{};
        const bool told = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE &&
                          GetProcessTimes(handle, &creation, &exit, &kernel, &user) != 0;
        CloseHandle(handle);
        if (!told)
            return false;
        std::int64_t seconds = 0, nanoseconds = 0;
        unixTimeOf(creation, seconds, nanoseconds);
        started = static_cast<std::time_t>(seconds);
        return true;
    }

    // Windows has no numeric user or group ids: the run's account is user 1, never 0 (root),
    // and its name is the account's.
    UserId userId() override { return kAccount; }
    GroupId groupId() override { return kAccount; }
    std::string userName(UserId user) override {
        if (user != kAccount)
            return std::to_string(user);
        wchar_t name[257];
        DWORD length = 257;
        std::string result;
        if (GetUserNameW(name, &length) && narrow(name, result))
            return result;
        return std::to_string(user);
    }
    std::string groupName(GroupId group) override { return std::to_string(group); }

    bool timeToLocal(std::time_t time, std::tm& calendar) override {
        return localtime_s(&calendar, &time) == 0;
    }

  private:
    static constexpr UserId kAccount = 1;
    // Descriptors start above the standard streams' numbers, as they do on POSIX.
    static constexpr int kFirstDescriptor = 3;

    struct Descriptor {
        HANDLE handle = INVALID_HANDLE_VALUE;
        int flags = 0;
        bool device = false;  // the null device: nothing to seek, flush or truncate
        bool written = false; // to be flushed at the close
    };

    int remember(HANDLE handle, int flags, bool device) {
        const std::lock_guard<std::mutex> hold(mutex_);
        std::size_t slot = 0;
        while (slot < descriptors_.size() && descriptors_[slot].handle != INVALID_HANDLE_VALUE)
            ++slot;
        if (slot == descriptors_.size())
            descriptors_.emplace_back();
        descriptors_[slot] = Descriptor{handle, flags, device, false};
        return static_cast<int>(slot) + kFirstDescriptor;
    }

    Descriptor* find(int fd) {
        const std::lock_guard<std::mutex> hold(mutex_);
        const int slot = fd - kFirstDescriptor;
        if (slot < 0 || static_cast<std::size_t>(slot) >= descriptors_.size() ||
            descriptors_[static_cast<std::size_t>(slot)].handle == INVALID_HANDLE_VALUE)
            return nullptr;
        return &descriptors_[static_cast<std::size_t>(slot)];
    }

    void forget(int fd) {
        const std::lock_guard<std::mutex> hold(mutex_);
        descriptors_[static_cast<std::size_t>(fd - kFirstDescriptor)] = Descriptor();
    }

    std::mutex mutex_;
    std::deque<Descriptor> descriptors_; // a deque: a descriptor found stays where it is
};

} // namespace

const char* const kNullDevice = "NUL";

Os& hostOs() {
    static WindowsOs host;
    return host;
}

} // namespace platform
