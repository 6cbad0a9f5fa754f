#include "support/faulty_os.h"

#include <cerrno>

using platform::Call;

FaultyOs::FaultyOs() : PassThroughOs(platform::os()), inForce_(*this) {}

void FaultyOs::fail(Call call, int nth, int error, bool andAfter) {
    faults_.push_back({call, count(call) + nth, error, andAfter});
}

bool FaultyOs::fails(Call call) {
    const int now = ++counts_[index(call)];
    for (const Fault& fault : faults_) {
        if (fault.call == call && (now == fault.at || (fault.andAfter && now > fault.at))) {
            ++injected_;
            errno = fault.error;
            return true;
        }
    }
    return false;
}

int FaultyOs::open(const char* path, int flags, mode_t mode) {
    return fails(Call::Open) ? -1 : inner().open(path, flags, mode);
}
ssize_t FaultyOs::read(int fd, void* buffer, std::size_t count) {
    return fails(Call::Read) ? -1 : inner().read(fd, buffer, count);
}
ssize_t FaultyOs::write(int fd, const void* buffer, std::size_t count) {
    return fails(Call::Write) ? -1 : inner().write(fd, buffer, count);
}
platform::FileOffset FaultyOs::lseek(int fd, platform::FileOffset offset, int whence) {
    return fails(Call::Lseek) ? -1 : inner().lseek(fd, offset, whence);
}
int FaultyOs::ftruncate(int fd, platform::FileOffset length) {
    return fails(Call::Ftruncate) ? -1 : inner().ftruncate(fd, length);
}
int FaultyOs::fcntl(int fd, int command, int argument) {
    return fails(Call::Fcntl) ? -1 : inner().fcntl(fd, command, argument);
}
int FaultyOs::fsync(int fd) {
    return fails(Call::Fsync) ? -1 : inner().fsync(fd);
}
int FaultyOs::syncfs(int fd) {
    return fails(Call::Syncfs) ? -1 : inner().syncfs(fd);
}
// A close that fails still releases the descriptor, as the host's does.
int FaultyOs::close(int fd) {
    if (!fails(Call::Close))
        return inner().close(fd);
    const int error = errno;
    inner().close(fd);
    errno = error;
    return -1;
}
int FaultyOs::stat(const char* path, platform::FileStatus* info) {
    return fails(Call::Stat) ? -1 : inner().stat(path, info);
}
int FaultyOs::lstat(const char* path, platform::FileStatus* info) {
    return fails(Call::Lstat) ? -1 : inner().lstat(path, info);
}
int FaultyOs::fstat(int fd, platform::FileStatus* info) {
    return fails(Call::Fstat) ? -1 : inner().fstat(fd, info);
}
int FaultyOs::access(const char* path, int mode) {
    return fails(Call::Access) ? -1 : inner().access(path, mode);
}
platform::DirectoryStream* FaultyOs::opendir(const char* path) {
    return fails(Call::OpenDir) ? nullptr : inner().opendir(path);
}
const char* FaultyOs::readdir(platform::DirectoryStream* dir) {
    return fails(Call::ReadDir) ? nullptr : inner().readdir(dir);
}
int FaultyOs::closedir(platform::DirectoryStream* dir) {
    if (!fails(Call::CloseDir))
        return inner().closedir(dir);
    const int error = errno;
    inner().closedir(dir);
    errno = error;
    return -1;
}
int FaultyOs::link(const char* from, const char* to) {
    return fails(Call::Link) ? -1 : inner().link(from, to);
}
int FaultyOs::linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    return fails(Call::Linkat) ? -1 : inner().linkat(fromDir, from, toDir, to, flags);
}
int FaultyOs::rename(const char* from, const char* to) {
    return fails(Call::Rename) ? -1 : inner().rename(from, to);
}
int FaultyOs::renameNoReplace(const char* from, const char* to) {
    return fails(Call::Renameat2) ? -1 : inner().renameNoReplace(from, to);
}
int FaultyOs::unlink(const char* path) {
    return fails(Call::Unlink) ? -1 : inner().unlink(path);
}
int FaultyOs::mkdir(const char* path, mode_t mode) {
    return fails(Call::Mkdir) ? -1 : inner().mkdir(path, mode);
}
int FaultyOs::flock(int fd, int operation) {
    return fails(Call::Flock) ? -1 : inner().flock(fd, operation);
}
bool FaultyOs::getcwd(std::string& dir) {
    return !fails(Call::Getcwd) && inner().getcwd(dir);
}
// A failed lookup reads as an unset variable.
const char* FaultyOs::getenv(const char* name) {
    return fails(Call::Getenv) ? nullptr : inner().getenv(name);
}
bool FaultyOs::realpath(const char* path, std::string& resolved) {
    return !fails(Call::Realpath) && inner().realpath(path, resolved);
}
bool FaultyOs::readlink(const char* path, std::string& target) {
    return !fails(Call::Readlink) && inner().readlink(path, target);
}
bool FaultyOs::isTerminal(int fd) {
    return !fails(Call::IsTerminal) && inner().isTerminal(fd);
}
bool FaultyOs::consoleWrite(const char* bytes, std::size_t count) {
    return !fails(Call::ConsoleWrite) && inner().consoleWrite(bytes, count);
}
bool FaultyOs::consoleFlush() {
    return !fails(Call::ConsoleFlush) && inner().consoleFlush();
}
bool FaultyOs::errorWrite(const char* bytes, std::size_t count) {
    return !fails(Call::ErrorWrite) && inner().errorWrite(bytes, count);
}

bool FaultyOs::processExists(pid_t process) {
    return pretended_.count(process) != 0 || inner().processExists(process);
}

bool FaultyOs::processStartTime(pid_t process, std::time_t& started) {
    const auto pretended = pretended_.find(process);
    if (pretended == pretended_.end())
        return inner().processStartTime(process, started);
    started = pretended->second;
    return true;
}

std::chrono::steady_clock::time_point FaultyOs::steadyNow() {
    return inner().steadyNow() + skipped_;
}
void FaultyOs::sleepFor(std::chrono::steady_clock::duration duration) {
    waited_ += duration;
    if (instantWaits_)
        skipped_ += duration;
    else
        inner().sleepFor(duration);
}
