#include "support/faulty_os.h"

#include <cerrno>

using platform::Call;

FaultyOs::FaultyOs() : inner_(platform::os()), inForce_(*this) {}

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
    return fails(Call::Open) ? -1 : inner_.open(path, flags, mode);
}
ssize_t FaultyOs::read(int fd, void* buffer, std::size_t count) {
    return fails(Call::Read) ? -1 : inner_.read(fd, buffer, count);
}
ssize_t FaultyOs::write(int fd, const void* buffer, std::size_t count) {
    return fails(Call::Write) ? -1 : inner_.write(fd, buffer, count);
}
off_t FaultyOs::lseek(int fd, off_t offset, int whence) {
    return fails(Call::Lseek) ? -1 : inner_.lseek(fd, offset, whence);
}
int FaultyOs::ftruncate(int fd, off_t length) {
    return fails(Call::Ftruncate) ? -1 : inner_.ftruncate(fd, length);
}
int FaultyOs::fcntl(int fd, int command, int argument) {
    return fails(Call::Fcntl) ? -1 : inner_.fcntl(fd, command, argument);
}
int FaultyOs::fsync(int fd) {
    return fails(Call::Fsync) ? -1 : inner_.fsync(fd);
}
int FaultyOs::syncfs(int fd) {
    return fails(Call::Syncfs) ? -1 : inner_.syncfs(fd);
}
// A close that fails still releases the descriptor, as the host's does.
int FaultyOs::close(int fd) {
    if (!fails(Call::Close))
        return inner_.close(fd);
    const int error = errno;
    inner_.close(fd);
    errno = error;
    return -1;
}
int FaultyOs::stat(const char* path, struct stat* info) {
    return fails(Call::Stat) ? -1 : inner_.stat(path, info);
}
int FaultyOs::lstat(const char* path, struct stat* info) {
    return fails(Call::Lstat) ? -1 : inner_.lstat(path, info);
}
int FaultyOs::fstat(int fd, struct stat* info) {
    return fails(Call::Fstat) ? -1 : inner_.fstat(fd, info);
}
int FaultyOs::access(const char* path, int mode) {
    return fails(Call::Access) ? -1 : inner_.access(path, mode);
}
DIR* FaultyOs::opendir(const char* path) {
    return fails(Call::OpenDir) ? nullptr : inner_.opendir(path);
}
dirent* FaultyOs::readdir(DIR* dir) {
    return fails(Call::ReadDir) ? nullptr : inner_.readdir(dir);
}
int FaultyOs::closedir(DIR* dir) {
    if (!fails(Call::CloseDir))
        return inner_.closedir(dir);
    const int error = errno;
    inner_.closedir(dir);
    errno = error;
    return -1;
}
int FaultyOs::link(const char* from, const char* to) {
    return fails(Call::Link) ? -1 : inner_.link(from, to);
}
int FaultyOs::linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    return fails(Call::Linkat) ? -1 : inner_.linkat(fromDir, from, toDir, to, flags);
}
int FaultyOs::rename(const char* from, const char* to) {
    return fails(Call::Rename) ? -1 : inner_.rename(from, to);
}
int FaultyOs::renameNoReplace(const char* from, const char* to) {
    return fails(Call::Renameat2) ? -1 : inner_.renameNoReplace(from, to);
}
int FaultyOs::unlink(const char* path) {
    return fails(Call::Unlink) ? -1 : inner_.unlink(path);
}
int FaultyOs::mkdir(const char* path, mode_t mode) {
    return fails(Call::Mkdir) ? -1 : inner_.mkdir(path, mode);
}
int FaultyOs::flock(int fd, int operation) {
    return fails(Call::Flock) ? -1 : inner_.flock(fd, operation);
}
bool FaultyOs::getcwd(std::string& dir) {
    return !fails(Call::Getcwd) && inner_.getcwd(dir);
}
// A failed lookup reads as an unset variable.
const char* FaultyOs::getenv(const char* name) {
    return fails(Call::Getenv) ? nullptr : inner_.getenv(name);
}
bool FaultyOs::realpath(const char* path, std::string& resolved) {
    return !fails(Call::Realpath) && inner_.realpath(path, resolved);
}
bool FaultyOs::readlink(const char* path, std::string& target) {
    return !fails(Call::Readlink) && inner_.readlink(path, target);
}
bool FaultyOs::isTerminal(int fd) {
    return !fails(Call::IsTerminal) && inner_.isTerminal(fd);
}
bool FaultyOs::consoleWrite(const char* bytes, std::size_t count) {
    return !fails(Call::ConsoleWrite) && inner_.consoleWrite(bytes, count);
}
bool FaultyOs::consoleFlush() {
    return !fails(Call::ConsoleFlush) && inner_.consoleFlush();
}
bool FaultyOs::errorWrite(const char* bytes, std::size_t count) {
    return !fails(Call::ErrorWrite) && inner_.errorWrite(bytes, count);
}

std::chrono::steady_clock::time_point FaultyOs::steadyNow() {
    return inner_.steadyNow() + skipped_;
}
void FaultyOs::sleepFor(std::chrono::steady_clock::duration duration) {
    waited_ += duration;
    if (instantWaits_)
        skipped_ += duration;
    else
        inner_.sleepFor(duration);
}
