// The Windows host: the seam's calls made of the Win32 API, paths and names in the ANSI code
// page, as the mailers beside it spell them.
#include "platform/os.h"
#include "platform/standard_library_os.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <io.h>
#include <memory>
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

namespace {

HostStatus failure(HostFault fault, DWORD code = 0) {
    return HostStatus::failure(fault, static_cast<int>(code));
}

// The fault this layer tells apart that a Win32 error stands for, the code kept.
HostStatus faultOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return failure(HostFault::NotFound, error);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return failure(HostFault::Exists, error);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_WRITE_PROTECT:
        return failure(HostFault::NoPermission, error);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_FILE_TOO_LARGE:
        return failure(HostFault::NoSpace, error);
    case ERROR_NOT_SAME_DEVICE:
        return failure(HostFault::CrossDevice, error);
    case ERROR_TOO_MANY_LINKS:
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
        return failure(HostFault::Unsupported, error);
    case ERROR_LOCK_VIOLATION:
    case ERROR_IO_PENDING:
        return failure(HostFault::Busy, error);
    case ERROR_FILENAME_EXCED_RANGE:
        return failure(HostFault::NameTooLong, error);
    case ERROR_DIRECTORY:
        return failure(HostFault::NotDirectory, error);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return failure(HostFault::NoMemory, error);
    case ERROR_INVALID_HANDLE:
    case ERROR_DIR_NOT_EMPTY:
        return failure(HostFault::Other, error);
    default:
        return failure(HostFault::IoError, error);
    }
}

HostStatus lastFault() {
    return faultOf(GetLastError());
}

// How a call that tells its success as a BOOL went.
HostStatus resultOf(BOOL succeeded) {
    return succeeded ? HostStatus::success() : lastFault();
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

struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
};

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

HostStatus statusOfHandle(HANDLE handle, bool nullDevice, bool noFollow, FileStatus& told) {
    told = FileStatus();
    FileStatus* const status = &told;
    const DWORD fileType = GetFileType(handle);
    if (fileType == FILE_TYPE_CHAR) {
        status->type = EntryType::CharacterDevice;
        status->permissions = 0666;
        status->specialDevice = nullDevice ? kNullDeviceNumber : kOtherDeviceNumber;
        return HostStatus::success();
    }
    if (fileType != FILE_TYPE_DISK) {
        status->type = EntryType::Other;
        return HostStatus::success();
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return lastFault();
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
    return HostStatus::success();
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

// What may allocate is done before the handle is open, so that running out of memory never
// leaves it open.
HostStatus statPath(const std::wstring& name, bool noFollow, FileStatus& status) {
    const bool nullDevice = namesNullDevice(name);
    const HANDLE handle = openForQuery(name, noFollow);
    if (handle == INVALID_HANDLE_VALUE)
        return lastFault();
    const HostStatus result = statusOfHandle(handle, nullDevice, noFollow, status);
    CloseHandle(handle);
    return result;
}

DWORD dispositionOf(OpenRequest::Creation creation) {
    switch (creation) {
    case OpenRequest::Creation::ExistingOnly:
        return OPEN_EXISTING;
    case OpenRequest::Creation::CreateIfMissing:
        return OPEN_ALWAYS;
    case OpenRequest::Creation::CreateNew:
        return CREATE_NEW;
    }
    return OPEN_EXISTING;
}

// Appending is the host's own: a handle with the right to append and not to write anywhere
// else puts every write at the end, in one step.
DWORD accessOf(const OpenRequest& request) {
    DWORD access = FILE_READ_ATTRIBUTES;
    if (request.use != OpenRequest::Use::Write)
        access |= GENERIC_READ;
    if (request.use != OpenRequest::Use::Read)
        access |= request.append ? (FILE_APPEND_DATA | SYNCHRONIZE) : GENERIC_WRITE;
    return access;
}

// A console control event stops a run as a stop signal does on POSIX: Ctrl-C, Ctrl-Break,
// and the console's close, a logoff or a shutdown.
void (*stopHandler)(int) = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
    void (*const handler)(int) = stopHandler;
    if (handler == nullptr)
        return FALSE;
    handler(static_cast<int>(event));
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

    // A new file's create never follows a link at the name.
    HostStatus openFile(const char* path, const OpenRequest& request, int& fd) override {
        std::wstring name = wide(path);
        const bool nullDevice = namesNullDevice(name);
        const bool noFollow = request.links == Links::NotFollowed ||
                              request.creation == OpenRequest::Creation::CreateNew;
        DWORD attributes = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;
        if (noFollow)
            attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
        const HANDLE handle = CreateFileW(
            name.c_str(), accessOf(request), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, dispositionOf(request.creation), attributes, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // A directory opened to write: what POSIX calls it.
            const DWORD found = GetFileAttributesW(name.c_str());
            if (error == ERROR_ACCESS_DENIED && found != INVALID_FILE_ATTRIBUTES &&
                (found & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return failure(HostFault::IsDirectory, error);
            return faultOf(error);
        }
        FileStatus status;
        HostStatus refusal = statusOfHandle(handle, nullDevice, noFollow, status);
        if (refusal && status.type == EntryType::SymbolicLink)
            refusal = failure(HostFault::LinkRefused);
        else if (refusal && request.directory && status.type != EntryType::Directory)
            refusal = failure(HostFault::NotDirectory);
        if (!refusal) {
            CloseHandle(handle);
            return refusal;
        }
        // Nothing is allocated between the open and the number (the path is moved into the
        // descriptor), so that no failed allocation can leave the handle open; should the
        // table itself have to grow and cannot, the handle is closed again.
        try {
            fd = remember(handle, std::move(name), noFollow, nullDevice);
        } catch (...) {
            CloseHandle(handle);
            throw;
        }
        return HostStatus::success();
    }

    // The host has no file without a name.
    HostStatus createUnnamed(const char*, unsigned, int&) override {
        return failure(HostFault::Unsupported);
    }
    HostStatus linkUnnamed(int, const char*) override { return failure(HostFault::Unsupported); }
    // No open waits on Windows.
    HostStatus allowWaits(int fd) override { return known(fd); }

    HostStatus read(int fd, void* buffer, std::size_t count, std::size_t& got) override {
        got = 0;
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return badHandle();
        DWORD read = 0;
        const DWORD asked = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        if (!ReadFile(d->handle, buffer, asked, &read, nullptr)) {
            if (GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_BROKEN_PIPE)
                return HostStatus::success();
            return lastFault();
        }
        got = read;
        return HostStatus::success();
    }

    HostStatus write(int fd, const void* buffer, std::size_t count, std::size_t& written) override {
        written = 0;
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return badHandle();
        DWORD done = 0;
        const DWORD asked = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        if (!WriteFile(d->handle, buffer, asked, &done, nullptr))
            return lastFault();
        d->written = true;
        if (done == 0)
            return failure(HostFault::IoError);
        written = done;
        return HostStatus::success();
    }

    HostStatus seek(int fd, FileOffset offset, SeekFrom from, FileOffset& at) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return badHandle();
        at = 0;
        if (d->device)
            return HostStatus::success();
        LARGE_INTEGER distance;
        distance.QuadPart = offset;
        LARGE_INTEGER where;
        const DWORD method = from == SeekFrom::Start     ? FILE_BEGIN
                             : from == SeekFrom::Current ? FILE_CURRENT
                                                         : FILE_END;
        if (!SetFilePointerEx(d->handle, distance, &where, method))
            return lastFault();
        at = where.QuadPart;
        return HostStatus::success();
    }

    HostStatus truncate(int fd, FileOffset length) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return badHandle();
        if (d->device)
            return HostStatus::success();
        LARGE_INTEGER here;
        LARGE_INTEGER zero;
        zero.QuadPart = 0;
        LARGE_INTEGER end;
        end.QuadPart = length;
        if (!SetFilePointerEx(d->handle, zero, &here, FILE_CURRENT) ||
            !SetFilePointerEx(d->handle, end, nullptr, FILE_BEGIN) || !SetEndOfFile(d->handle))
            return lastFault();
        SetFilePointerEx(d->handle, here, nullptr, FILE_BEGIN);
        d->written = true;
        return HostStatus::success();
    }

    HostStatus flush(int fd) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return badHandle();
        if (d->device)
            return failure(HostFault::Unsupported);
        return resultOf(FlushFileBuffers(d->handle));
    }

    // Windows flushes a file, not a file system: every file written is flushed at its close
    // (below), so what a flush of the storage would make durable is durable already.
    HostStatus flushStorage(int fd) override { return known(fd); }

    HostStatus close(int fd) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return badHandle();
        const bool flushed = !d->written || d->device || FlushFileBuffers(d->handle);
        const DWORD flushError = flushed ? 0 : GetLastError();
        const bool closed = CloseHandle(d->handle) != 0;
        const DWORD closeError = closed ? 0 : GetLastError();
        forget(fd);
        if (!flushed)
            return faultOf(flushError);
        return closed ? HostStatus::success() : faultOf(closeError);
    }

    HostStatus statusOf(int fd, FileStatus& info) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return badHandle();
        return statusOfHandle(d->handle, d->device, d->noFollow, info);
    }

    // Windows keeps no numeric owners: a file is its maker's.
    HostStatus setOwner(int fd, UserId, GroupId) override { return known(fd); }

    HostStatus tryLock(int fd) override {
        Descriptor* const d = find(fd);
        if (d == nullptr)
            return badHandle();
        OVERLAPPED whole{};
        return resultOf(LockFileEx(d->handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                                   0, MAXDWORD, MAXDWORD, &whole));
    }

    HostStatus status(const char* path, Links links, FileStatus& info) override {
        return statPath(wide(path), links == Links::NotFollowed, info);
    }

    // The directory's descriptor keeps the path it was opened by.
    HostStatus statusIn(int directory, const char* name, Links links, FileStatus& info) override {
        Descriptor* const d = find(directory);
        if (d == nullptr)
            return badHandle();
        std::wstring path = d->path;
        if (!path.empty() && path.back() != L'\\' && path.back() != L'/' && path.back() != L':')
            path += L'\\';
        return statPath(path + wide(name), links == Links::NotFollowed, info);
    }

    HostStatus checkAccess(const char* path, unsigned wanted) override {
        const DWORD attributes = GetFileAttributesW(wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return lastFault();
        const bool readOnlyFile = (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                                  (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        if ((wanted & kMayWrite) != 0 && readOnlyFile)
            return failure(HostFault::NoPermission, ERROR_ACCESS_DENIED);
        if ((wanted & kMayRead) != 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return tryReading(path);
        return HostStatus::success();
    }

    // A file another program holds open without read sharing (an upload in progress) cannot
    // be read now, whatever its attributes say: only an open tells.
    static HostStatus tryReading(const char* path) {
        const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return lastFault();
        CloseHandle(handle);
        return HostStatus::success();
    }

    // A name the ANSI code page cannot write is given with DEL (0x7F) in place of what it
    // cannot: no byte string opens that file, and the walk passes a name with a control byte
    // over as one no mailer can send.
    HostStatus listDirectory(const char* path, std::vector<std::string>& names) override {
        names.clear();
        std::wstring pattern = wide(path);
        if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' &&
            pattern.back() != L':')
            pattern += L'\\';
        pattern += L'*';
        WIN32_FIND_DATAW data{};
        const HANDLE find = FindFirstFileW(pattern.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return lastFault();
        // Closed however the listing ends, a failed allocation of a name too.
        const std::unique_ptr<void, FindCloser> closer(find);
        DWORD error = ERROR_SUCCESS;
        while (error == ERROR_SUCCESS) {
            std::string name;
            if (!narrow(data.cFileName, name)) {
                name.clear();
                for (const wchar_t* c = data.cFileName; *c != L'\0'; ++c)
                    name += *c < 0x80 ? static_cast<char>(*c) : kUnwritable;
            }
            if (name != "." && name != "..")
                names.push_back(std::move(name));
            if (!FindNextFileW(find, &data))
                error = GetLastError();
        }
        return error == ERROR_NO_MORE_FILES ? HostStatus::success() : faultOf(error);
    }

    // The link is of the file itself: Windows follows no link by name here.
    HostStatus link(const char* from, const char* to, Links) override {
        return resultOf(CreateHardLinkW(wide(to).c_str(), wide(from).c_str(), nullptr));
    }
    HostStatus renameNoReplace(const char* from, const char* to) override {
        return resultOf(MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH));
    }
    HostStatus remove(const char* path) override {
        return resultOf(DeleteFileW(wide(path).c_str()));
    }
    HostStatus makeDirectory(const char* path, unsigned) override {
        return resultOf(CreateDirectoryW(wide(path).c_str(), nullptr));
    }

    // The full path (a drive's current directory for `D:`), with links followed where the
    // host can tell their targets.
    HostStatus canonicalPath(const char* path, std::string& resolved) override {
        const std::wstring name = wide(path);
        wchar_t full[MAX_PATH * 4];
        const DWORD length = GetFullPathNameW(name.c_str(), MAX_PATH * 4, full, nullptr);
        if (length == 0 || length >= MAX_PATH * 4)
            return lastFault();
        if (GetFileAttributesW(full) == INVALID_FILE_ATTRIBUTES)
            return lastFault();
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
        return narrowed(result.c_str(), resolved);
    }

    // Links are not followed by name on this host.
    HostStatus linkTarget(const char*, std::string&) override {
        return failure(HostFault::Unsupported);
    }

    HostStatus currentDirectory(std::string& dir) override {
        const DWORD length = GetCurrentDirectoryW(0, nullptr);
        std::wstring buffer(length, L'\0');
        const DWORD got = GetCurrentDirectoryW(length, &buffer[0]);
        if (got == 0 || got >= length)
            return lastFault();
        buffer.resize(got);
        return narrowed(buffer.c_str(), dir);
    }

    HostStatus programFile(std::string& path) override {
        wchar_t module[MAX_PATH * 4];
        const DWORD got = GetModuleFileNameW(nullptr, module, MAX_PATH * 4);
        if (got == 0 || got >= MAX_PATH * 4)
            return lastFault();
        return narrowed(module, path);
    }

    bool outputIsTerminal() override {
        DWORD mode = 0;
        return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
    }

    ProcessId processId() override { return static_cast<ProcessId>(GetCurrentProcessId()); }
    // Windows sends no signal for a closed pipe or a file too large: a write just fails.
    void ignoreWriteSignals() override {}

    void catchStopRequests(void (*handler)(int)) override {
        stopHandler = handler;
        static std::once_flag installed;
        std::call_once(installed, [] { SetConsoleCtrlHandler(onConsoleEvent, TRUE); });
    }

    bool processExists(ProcessId process) override {
        const HANDLE handle =
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
        if (handle == nullptr)
            return GetLastError() == ERROR_ACCESS_DENIED;
        DWORD code = 0;
        const bool running = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
        CloseHandle(handle);
        return running;
    }

    bool processStartTime(ProcessId process, std::time_t& started) override {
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
        std::wstring path;     // what it was opened by
        bool noFollow = false; // opened as what stands at the path, a link too
        bool device = false;   // the null device: nothing to seek, flush or truncate
        bool written = false;  // to be flushed at the close
    };

    // A name the code page cannot write names no file.
    static HostStatus narrowed(const wchar_t* text, std::string& result) {
        return narrow(text, result) ? HostStatus::success() : failure(HostFault::NotFound);
    }

    static HostStatus badHandle() { return failure(HostFault::Other, ERROR_INVALID_HANDLE); }

    HostStatus known(int fd) { return find(fd) != nullptr ? HostStatus::success() : badHandle(); }

    int remember(HANDLE handle, std::wstring&& path, bool noFollow, bool device) {
        const std::lock_guard<std::mutex> hold(mutex_);
        std::size_t slot = 0;
        while (slot < descriptors_.size() && descriptors_[slot].handle != INVALID_HANDLE_VALUE)
            ++slot;
        if (slot == descriptors_.size())
            descriptors_.emplace_back();
        descriptors_[slot] = Descriptor{handle, std::move(path), noFollow, device, false};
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
