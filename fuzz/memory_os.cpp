/*
 * Two tables hold the state: one maps paths to byte strings, the other maps descriptor numbers to
 * a byte string, a position and an append flag. Both share ownership of the strings, so a write
 * through a descriptor shows at once under every name of that file, and the bytes last until the
 * last name and descriptor are gone. Path lookups go through find and descriptor checks through
 * known, which set errno themselves, so callers only pass the failure on. Links and renames edit
 * the name table and copy no contents.
 */
#include "memory_os.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

namespace {

// Must stay an array: linkat takes the prefix length from sizeof, less one for the terminator.
constexpr char kDescriptorLinks[] = "/proc/self/fd/";

int failWith(int error) {
    errno = error;
    return -1;
}

} // namespace

// The tables are declared before inForce_, so they exist before it is built and outlive it.
MemoryOs::MemoryOs() : inForce_(*this) {}

// A new string replaces the entry, so descriptors open on the former file keep its old bytes.
void MemoryOs::put(const std::string& path, const void* bytes, std::size_t size) {
    files_[path] = std::make_shared<std::string>(static_cast<const char*>(bytes), size);
}

// Needs to run before descriptors_[fd], which would otherwise insert an entry with null bytes for
// an unknown number.
bool MemoryOs::known(int fd) {
    if (descriptors_.count(fd) != 0)
        return true;
    errno = EBADF;
    return false;
}

MemoryOs::Bytes MemoryOs::find(const std::string& path) {
    const auto found = files_.find(path);
    if (found != files_.end())
        return found->second;
    errno = ENOENT;
    return nullptr;
}

int MemoryOs::name(const Bytes& bytes, const std::string& to, bool replace) {
    if (!replace && files_.count(to) != 0)
        return failWith(EEXIST);
    files_[to] = bytes;
    return 0;
}

int MemoryOs::open(const char* path, int flags, mode_t) {
    Bytes bytes;
    // O_TMPFILE includes the O_DIRECTORY bit, so all its bits are compared; a plain non-zero test
    // would match directory opens too.
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        // With no entry in files_, these bytes vanish at close unless linkat has named them.
        bytes = std::make_shared<std::string>();
    } else {
        bytes = find(path);
        if (bytes && (flags & O_CREAT) && (flags & O_EXCL))
            return failWith(EEXIST);
        if (!bytes && !(flags & O_CREAT))
            return failWith(ENOENT);
        if (!bytes)
            bytes = files_[path] = std::make_shared<std::string>();
        if (flags & O_TRUNC)
            bytes->clear();
    }
    // Numbers start behind the three standard streams and are not reused, so a closed descriptor
    // stays unknown.
    const int fd = nextDescriptor_++;
    descriptors_[fd] = Descriptor{bytes, 0, (flags & O_APPEND) != 0};
    return fd;
}

ssize_t MemoryOs::read(int fd, void* buffer, std::size_t count) {
    if (!known(fd))
        return -1;
    Descriptor& d = descriptors_[fd];
    const auto size = static_cast<platform::FileOffset>(d.bytes->size());
    // The position can lie past the end after a seek or a truncation; subtracting then would give
    // a huge count. With 10 bytes, position 7 and count 8, it reads 3, and the next read gives 0.
    const std::size_t got =
        d.position >= size ? 0 : std::min(count, static_cast<std::size_t>(size - d.position));
    std::memcpy(buffer, d.bytes->data() + d.position, got);
    d.position += static_cast<platform::FileOffset>(got);
    return static_cast<ssize_t>(got);
}

ssize_t MemoryOs::write(int fd, const void* buffer, std::size_t count) {
    if (!known(fd))
        return -1;
    Descriptor& d = descriptors_[fd];
    // Repeated at each write, since another descriptor may have lengthened the file.
    if (d.append)
        d.position = static_cast<platform::FileOffset>(d.bytes->size());
    const auto at = static_cast<std::size_t>(d.position);
    // Grows but never shrinks; a gap is filled with zeros. Writing 2 bytes at position 10 of a
    // 4-byte file makes it 12 long, with bytes 4 to 9 zero.
    if (d.bytes->size() < at + count)
        d.bytes->resize(at + count);
    std::memcpy(&(*d.bytes)[at], buffer, count);
    d.position += static_cast<platform::FileOffset>(count);
    return static_cast<ssize_t>(count);
}

platform::FileOffset MemoryOs::lseek(int fd, platform::FileOffset offset, int whence) {
    if (!known(fd))
        return -1;
    Descriptor& d = descriptors_[fd];
    const platform::FileOffset base = whence == SEEK_SET ? 0
                                      : whence == SEEK_CUR
                                          ? d.position
                                          : static_cast<platform::FileOffset>(d.bytes->size());
    // A refused seek leaves the position alone; one past the end is allowed and adds no bytes by
    // itself.
    if (base + offset < 0)
        return failWith(EINVAL);
    d.position = base + offset;
    return d.position;
}

int MemoryOs::ftruncate(int fd, platform::FileOffset length) {
    if (!known(fd))
        return -1;
    descriptors_[fd].bytes->resize(static_cast<std::size_t>(length));
    return 0;
}

int MemoryOs::fcntl(int fd, int, int) {
    return known(fd) ? 0 : -1;
}

int MemoryOs::close(int fd) {
    return descriptors_.erase(fd) == 1 ? 0 : failWith(EBADF);
}

int MemoryOs::stat(const char* path, platform::FileStatus* info) {
    const Bytes bytes = find(path);
    if (!bytes)
        return -1;
    *info = {};
    info->type = platform::EntryType::RegularFile;
    info->permissions = 0644;
    info->size = static_cast<platform::FileOffset>(bytes->size());
    return 0;
}

int MemoryOs::fstat(int fd, platform::FileStatus* info) {
    if (!known(fd))
        return -1;
    *info = {};
    info->type = platform::EntryType::RegularFile;
    info->permissions = 0644;
    info->size = static_cast<platform::FileOffset>(descriptors_[fd].bytes->size());
    return 0;
}

int MemoryOs::access(const char* path, int) {
    return find(path) ? 0 : -1;
}

int MemoryOs::link(const char* from, const char* to) {
    const Bytes bytes = find(from);
    return bytes ? name(bytes, to, false) : -1;
}

// The two ways an unnamed file gets its name: through its /proc link, or its descriptor.
int MemoryOs::linkat(int fromDir, const char* from, int, const char* to, int flags) {
    int fd = fromDir;
    if ((flags & AT_EMPTY_PATH) == 0) {
        if (std::strncmp(from, kDescriptorLinks, sizeof kDescriptorLinks - 1) != 0)
            return link(from, to);
        // "/proc/self/fd/5" gives descriptor 5.
        fd = std::atoi(from + sizeof kDescriptorLinks - 1);
    }
    return known(fd) ? name(descriptors_[fd].bytes, to, false) : -1;
}

int MemoryOs::rename(const char* from, const char* to) {
    const Bytes bytes = find(from);
    if (!bytes || name(bytes, to, true) != 0)
        return -1;
    // The old name goes only once the new one stands, so a failed rename loses nothing.
    files_.erase(from);
    return 0;
}

int MemoryOs::renameNoReplace(const char* from, const char* to) {
    const Bytes bytes = find(from);
    if (!bytes || name(bytes, to, false) != 0)
        return -1;
    files_.erase(from);
    return 0;
}

int MemoryOs::unlink(const char* path) {
    return files_.erase(path) == 1 ? 0 : failWith(ENOENT);
}

platform::DirectoryStream* MemoryOs::opendir(const char*) {
    errno = ENOSYS;
    return nullptr;
}
const char* MemoryOs::readdir(platform::DirectoryStream*) {
    errno = ENOSYS;
    return nullptr;
}
int MemoryOs::closedir(platform::DirectoryStream*) {
    return failWith(ENOSYS);
}
int MemoryOs::mkdir(const char*, mode_t) {
    return failWith(ENOSYS);
}
int MemoryOs::flock(int, int) {
    return failWith(ENOSYS);
}
bool MemoryOs::getcwd(std::string&) {
    // The comparison is always false; it sets errno and returns failure in one expression, leaving
    // the string untouched.
    return failWith(ENOSYS) == 0;
}
const char* MemoryOs::getenv(const char*) {
    return nullptr;
}
bool MemoryOs::realpath(const char*, std::string&) {
    return failWith(ENOSYS) == 0;
}
bool MemoryOs::readlink(const char*, std::string&) {
    return failWith(ENOSYS) == 0;
}
bool MemoryOs::isTerminal(int) {
    return false;
}
bool MemoryOs::consoleWrite(const char*, std::size_t) {
    return failWith(ENOSYS) == 0;
}
bool MemoryOs::consoleFlush() {
    return failWith(ENOSYS) == 0;
}
