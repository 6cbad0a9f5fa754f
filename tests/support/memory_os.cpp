#include "support/memory_os.h"

#include "platform/host_constants.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

using platform::EntryType;

namespace {

constexpr char kDescriptorLinks[] = "/proc/self/fd/";
constexpr int kMostLinksFollowed = 40;

int failWith(int error) {
    errno = error;
    return -1;
}

bool isUnnamedOpen(int flags) {
    return (flags & O_TMPFILE) == O_TMPFILE;
}

bool writes(int flags) {
    return (flags & O_ACCMODE) == O_WRONLY || (flags & O_ACCMODE) == O_RDWR;
}

bool reads(int flags) {
    return (flags & O_ACCMODE) == O_RDONLY || (flags & O_ACCMODE) == O_RDWR;
}

// The components of an absolute path, "." and ".." kept for the walk to mean.
std::vector<std::string> componentsOf(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at)
            parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

std::string joined(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

} // namespace

struct MemoryOs::Node {
    EntryType type = EntryType::RegularFile;
    std::string bytes; // a file's contents, a link's target
    unsigned mode = 0644;
    platform::UserId owner = 0;
    platform::GroupId group = 0;
    std::time_t modified = 0;
    std::uint64_t inode = 0;
    std::uint64_t names = 0;
    std::set<int> sharedLocks;
    int exclusiveLock = -1;
};

struct MemoryOs::Listing {
    std::vector<std::string> names;
    std::size_t next = 0;
};

MemoryOs::MemoryOs(std::time_t now) : now_(now), inForce_(*this) {
    clear();
}

MemoryOs::~MemoryOs() = default;

MemoryOs::NodePtr MemoryOs::newNode(int type, unsigned mode) const {
    auto node = std::make_shared<Node>();
    node->type = static_cast<EntryType>(type);
    node->mode = mode & 07777;
    node->owner = user_;
    node->group = group_;
    node->modified = now_;
    node->inode = nextInode_++;
    return node;
}

void MemoryOs::clear() {
    entries_.clear();
    NodePtr root = newNode(static_cast<int>(EntryType::Directory), 0755);
    root->owner = 0;
    root->group = 0;
    root->names = 1;
    entries_["/"] = root;
}

std::string MemoryOs::absolute(const std::string& path) const {
    const std::string whole = !path.empty() && path[0] == '/' ? path : joined(cwd_, path);
    std::vector<std::string> kept;
    for (const std::string& part : componentsOf(whole)) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string normal;
    for (const std::string& part : kept)
        normal += "/" + part;
    return normal.empty() ? "/" : normal;
}

std::string MemoryOs::parentOf(const std::string& path) const {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

MemoryOs::NodePtr MemoryOs::resolve(const std::string& path, bool followLast, std::string& resolved,
                                    bool* parentFound) const {
    if (parentFound != nullptr)
        *parentFound = false;
    std::vector<std::string> rest = componentsOf(absolute(path));
    std::reverse(rest.begin(), rest.end());
    std::string at = "/";
    NodePtr node = entries_.at("/");
    int followed = 0;
    while (!rest.empty()) {
        const std::string part = rest.back();
        rest.pop_back();
        if (node->type != EntryType::Directory) {
            errno = ENOTDIR;
            return nullptr;
        }
        if (part == "." || part == "..") {
            if (part == "..")
                at = parentOf(at);
            node = entries_.at(at);
            continue;
        }
        const std::string next = joined(at, part);
        const auto found = entries_.find(next);
        if (found == entries_.end()) {
            if (rest.empty() && parentFound != nullptr)
                *parentFound = true;
            resolved = next;
            errno = ENOENT;
            return nullptr;
        }
        if (found->second->type == EntryType::SymbolicLink && (followLast || !rest.empty())) {
            if (++followed > kMostLinksFollowed) {
                errno = ELOOP;
                return nullptr;
            }
            const std::string& target = found->second->bytes;
            std::vector<std::string> more = componentsOf(target);
            for (auto part = more.rbegin(); part != more.rend(); ++part)
                rest.push_back(*part);
            if (!target.empty() && target[0] == '/') {
                at = "/";
                node = entries_.at("/");
            }
            continue;
        }
        at = next;
        node = found->second;
    }
    resolved = at;
    return node;
}

void MemoryOs::putDirectory(const std::string& path, unsigned mode) {
    std::string at = "/";
    for (const std::string& part : componentsOf(absolute(path))) {
        at = joined(at, part);
        if (entries_.count(at) == 0) {
            NodePtr node = newNode(static_cast<int>(EntryType::Directory), 0755);
            node->names = 1;
            entries_[at] = node;
        }
    }
    entries_[at]->mode = mode & 07777;
}

void MemoryOs::putFile(const std::string& path, const std::string& bytes, unsigned mode) {
    const std::string where = absolute(path);
    putDirectory(parentOf(where));
    NodePtr node = newNode(static_cast<int>(EntryType::RegularFile), mode);
    node->bytes = bytes;
    node->names = 1;
    entries_[where] = node;
}

void MemoryOs::put(const std::string& path, const void* bytes, std::size_t size) {
    putFile(path, std::string(static_cast<const char*>(bytes), size));
}

void MemoryOs::putLink(const std::string& path, const std::string& target) {
    const std::string where = absolute(path);
    putDirectory(parentOf(where));
    NodePtr node = newNode(static_cast<int>(EntryType::SymbolicLink), 0777);
    node->bytes = target;
    node->names = 1;
    entries_[where] = node;
}

void MemoryOs::setOwner(const std::string& path, platform::UserId owner, platform::GroupId group) {
    NodePtr& node = entries_.at(absolute(path));
    node->owner = owner;
    node->group = group;
}

void MemoryOs::setMode(const std::string& path, unsigned mode) {
    entries_.at(absolute(path))->mode = mode & 07777;
}

void MemoryOs::setModified(const std::string& path, std::time_t when) {
    entries_.at(absolute(path))->modified = when;
}

std::string MemoryOs::contents(const std::string& path) const {
    std::string resolved;
    const NodePtr node = resolve(path, true, resolved);
    return node && node->type == EntryType::RegularFile ? node->bytes : std::string();
}

bool MemoryOs::exists(const std::string& path) const {
    return entries_.count(absolute(path)) != 0;
}

std::vector<std::string> MemoryOs::namesIn(const std::string& directory) const {
    const std::string dir = absolute(directory);
    std::vector<std::string> names;
    for (const auto& [path, node] : entries_) {
        if (path != "/" && parentOf(path) == dir)
            names.push_back(path.substr(dir == "/" ? 1 : dir.size() + 1));
    }
    return names;
}

bool MemoryOs::mayAccess(const Node& node, int mode) const {
    if (user_ == 0)
        return (mode & X_OK) == 0 || node.type == EntryType::Directory || (node.mode & 0111) != 0;
    const unsigned bits = node.owner == user_    ? (node.mode >> 6) & 7
                          : node.group == group_ ? (node.mode >> 3) & 7
                                                 : node.mode & 7;
    return ((mode & R_OK) == 0 || (bits & 4) != 0) && ((mode & W_OK) == 0 || (bits & 2) != 0) &&
           ((mode & X_OK) == 0 || (bits & 1) != 0);
}

bool MemoryOs::known(int fd) const {
    if (descriptors_.count(fd) != 0)
        return true;
    errno = EBADF;
    return false;
}

void MemoryOs::fill(const Node& node, platform::FileStatus& info) const {
    info = {};
    info.type = node.type;
    info.permissions = node.mode;
    info.size = static_cast<std::int64_t>(node.bytes.size());
    info.device = 1;
    info.inode = node.inode;
    info.links = node.names;
    info.owner = node.owner;
    info.group = node.group;
    info.modifiedSeconds = node.modified;
}

int MemoryOs::open(const char* path, int flags, mode_t mode) {
    std::string resolved;
    bool parentFound = false;
    // An exclusive create never follows a link at the name, as the host's does not.
    const bool exclusive = (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0;
    NodePtr node = resolve(path, (flags & O_NOFOLLOW) == 0 && !exclusive && !isUnnamedOpen(flags),
                           resolved, &parentFound);
    if (isUnnamedOpen(flags)) {
        if (!node)
            return -1;
        if (node->type != EntryType::Directory)
            return failWith(ENOTDIR);
        if (!mayAccess(*node, W_OK | X_OK))
            return failWith(EACCES);
        node = newNode(static_cast<int>(EntryType::RegularFile), mode);
    } else if (node) {
        if (exclusive)
            return failWith(EEXIST);
        if (node->type == EntryType::SymbolicLink)
            return failWith(ELOOP); // O_NOFOLLOW met a link
        if ((flags & O_DIRECTORY) && node->type != EntryType::Directory)
            return failWith(ENOTDIR);
        if (node->type == EntryType::Directory && writes(flags))
            return failWith(EISDIR);
        if ((reads(flags) && !mayAccess(*node, R_OK)) || (writes(flags) && !mayAccess(*node, W_OK)))
            return failWith(EACCES);
        if ((flags & O_TRUNC) && writes(flags))
            node->bytes.clear();
    } else {
        if (!(flags & O_CREAT) || !parentFound)
            return -1;
        const NodePtr parent = entries_.at(parentOf(resolved));
        if (!mayAccess(*parent, W_OK | X_OK))
            return failWith(EACCES);
        node = newNode(static_cast<int>(EntryType::RegularFile), mode);
        node->names = 1;
        entries_[resolved] = node;
    }
    const int fd = nextDescriptor_++;
    descriptors_[fd] = Descriptor{node, 0, flags};
    return fd;
}

ssize_t MemoryOs::read(int fd, void* buffer, std::size_t count) {
    if (!known(fd))
        return -1;
    Descriptor& d = descriptors_[fd];
    if (!reads(d.flags) || d.node->type == EntryType::Directory)
        return failWith(d.node->type == EntryType::Directory ? EISDIR : EBADF);
    const auto size = static_cast<platform::FileOffset>(d.node->bytes.size());
    const std::size_t got =
        d.position >= size ? 0 : std::min(count, static_cast<std::size_t>(size - d.position));
    std::memcpy(buffer, d.node->bytes.data() + d.position, got);
    d.position += static_cast<platform::FileOffset>(got);
    return static_cast<ssize_t>(got);
}

ssize_t MemoryOs::write(int fd, const void* buffer, std::size_t count) {
    if (!known(fd))
        return -1;
    Descriptor& d = descriptors_[fd];
    if (!writes(d.flags))
        return failWith(EBADF);
    if (d.flags & O_APPEND)
        d.position = static_cast<platform::FileOffset>(d.node->bytes.size());
    const auto at = static_cast<std::size_t>(d.position);
    if (d.node->bytes.size() < at + count)
        d.node->bytes.resize(at + count);
    std::memcpy(&d.node->bytes[at], buffer, count);
    d.position += static_cast<platform::FileOffset>(count);
    d.node->modified = now_;
    return static_cast<ssize_t>(count);
}

platform::FileOffset MemoryOs::lseek(int fd, platform::FileOffset offset, int whence) {
    if (!known(fd))
        return -1;
    Descriptor& d = descriptors_[fd];
    const platform::FileOffset base = whence == SEEK_SET ? 0
                                      : whence == SEEK_CUR
                                          ? d.position
                                          : static_cast<platform::FileOffset>(d.node->bytes.size());
    if (base + offset < 0)
        return failWith(EINVAL);
    d.position = base + offset;
    return d.position;
}

int MemoryOs::ftruncate(int fd, platform::FileOffset length) {
    if (!known(fd))
        return -1;
    Descriptor& d = descriptors_[fd];
    if (!writes(d.flags) || length < 0)
        return failWith(EINVAL);
    d.node->bytes.resize(static_cast<std::size_t>(length));
    d.node->modified = now_;
    return 0;
}

int MemoryOs::fcntl(int fd, int command, int argument) {
    if (!known(fd))
        return -1;
    if (command == F_GETFL)
        return descriptors_[fd].flags;
    if (command == F_SETFL)
        descriptors_[fd].flags = (descriptors_[fd].flags & O_ACCMODE) | (argument & ~O_ACCMODE);
    return 0;
}

int MemoryOs::fsync(int fd) {
    return known(fd) ? 0 : -1;
}

int MemoryOs::syncfs(int fd) {
    return known(fd) ? 0 : -1;
}

int MemoryOs::close(int fd) {
    if (!known(fd))
        return -1;
    Node& node = *descriptors_[fd].node;
    node.sharedLocks.erase(fd);
    if (node.exclusiveLock == fd)
        node.exclusiveLock = -1;
    descriptors_.erase(fd);
    return 0;
}

int MemoryOs::statPath(const char* path, bool follow, platform::FileStatus* info) {
    std::string resolved;
    const NodePtr node = resolve(path, follow, resolved);
    if (!node)
        return -1;
    fill(*node, *info);
    return 0;
}

int MemoryOs::stat(const char* path, platform::FileStatus* info) {
    return statPath(path, true, info);
}

int MemoryOs::lstat(const char* path, platform::FileStatus* info) {
    return statPath(path, false, info);
}

int MemoryOs::fstat(int fd, platform::FileStatus* info) {
    if (!known(fd))
        return -1;
    fill(*descriptors_[fd].node, *info);
    return 0;
}

int MemoryOs::access(const char* path, int mode) {
    std::string resolved;
    const NodePtr node = resolve(path, true, resolved);
    if (!node)
        return -1;
    return mode == F_OK || mayAccess(*node, mode) ? 0 : failWith(EACCES);
}

platform::DirectoryStream* MemoryOs::opendir(const char* path) {
    std::string resolved;
    const NodePtr node = resolve(path, true, resolved);
    if (!node)
        return nullptr;
    if (node->type != EntryType::Directory) {
        errno = ENOTDIR;
        return nullptr;
    }
    if (!mayAccess(*node, R_OK)) {
        errno = EACCES;
        return nullptr;
    }
    auto* listing = new Listing{namesIn(resolved), 0};
    // The stream is this host's own listing; nothing else ever looks into it.
    return reinterpret_cast<platform::DirectoryStream*>(listing);
}

const char* MemoryOs::readdir(platform::DirectoryStream* dir) {
    auto* listing = reinterpret_cast<Listing*>(dir);
    return listing->next < listing->names.size() ? listing->names[listing->next++].c_str()
                                                 : nullptr;
}

int MemoryOs::closedir(platform::DirectoryStream* dir) {
    delete reinterpret_cast<Listing*>(dir);
    return 0;
}

int MemoryOs::nameNode(const NodePtr& node, const std::string& to, bool replace) {
    std::string resolved;
    bool parentFound = false;
    const NodePtr there = resolve(to, false, resolved, &parentFound);
    if (there && !replace)
        return failWith(EEXIST);
    if (!there && !parentFound)
        return -1;
    const std::string where = there ? absolute(to) : resolved;
    if (!mayAccess(*entries_.at(parentOf(where)), W_OK | X_OK))
        return failWith(EACCES);
    if (there)
        --there->names;
    ++node->names;
    entries_[where] = node;
    return 0;
}

int MemoryOs::link(const char* from, const char* to) {
    std::string resolved;
    const NodePtr node = resolve(from, false, resolved);
    if (!node)
        return -1;
    if (node->type == EntryType::Directory)
        return failWith(EPERM);
    return nameNode(node, to, false);
}

// The two ways an unnamed file gets its name: through its /proc link, or its descriptor.
int MemoryOs::linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    if (toDir != AT_FDCWD)
        return failWith(ENOSYS);
    int fd = -1;
    if ((flags & AT_EMPTY_PATH) != 0 && from[0] == '\0')
        fd = fromDir;
    else if (fromDir == AT_FDCWD &&
             std::strncmp(from, kDescriptorLinks, sizeof kDescriptorLinks - 1) == 0 &&
             (flags & AT_SYMLINK_FOLLOW) != 0)
        fd = std::atoi(from + sizeof kDescriptorLinks - 1);
    else if (fromDir == AT_FDCWD)
        return link(from, to);
    else
        return failWith(ENOSYS);
    return known(fd) ? nameNode(descriptors_[fd].node, to, false) : -1;
}

int MemoryOs::moveNode(const char* from, const char* to, bool replace) {
    std::string resolved;
    const NodePtr node = resolve(from, false, resolved);
    if (!node || nameNode(node, to, replace) != 0)
        return -1;
    --node->names;
    entries_.erase(absolute(from));
    return 0;
}

int MemoryOs::rename(const char* from, const char* to) {
    return moveNode(from, to, true);
}

int MemoryOs::renameNoReplace(const char* from, const char* to) {
    return moveNode(from, to, false);
}

int MemoryOs::unlink(const char* path) {
    const auto found = entries_.find(absolute(path));
    if (found == entries_.end())
        return failWith(ENOENT);
    if (found->second->type == EntryType::Directory)
        return failWith(EISDIR);
    if (!mayAccess(*entries_.at(parentOf(found->first)), W_OK | X_OK))
        return failWith(EACCES);
    --found->second->names;
    entries_.erase(found);
    return 0;
}

int MemoryOs::mkdir(const char* path, mode_t mode) {
    std::string resolved;
    bool parentFound = false;
    if (resolve(path, false, resolved, &parentFound))
        return failWith(EEXIST);
    if (!parentFound)
        return -1;
    if (!mayAccess(*entries_.at(parentOf(resolved)), W_OK | X_OK))
        return failWith(EACCES);
    NodePtr node = newNode(static_cast<int>(EntryType::Directory), mode);
    node->names = 1;
    entries_[resolved] = node;
    return 0;
}

int MemoryOs::fchown(int fd, platform::UserId owner, platform::GroupId group) {
    if (!known(fd))
        return -1;
    Node& node = *descriptors_[fd].node;
    if (user_ != 0 && (owner != platform::kKeepOwner || node.owner != user_))
        return failWith(EPERM);
    if (owner != platform::kKeepOwner)
        node.owner = owner;
    if (group != platform::kKeepGroup)
        node.group = group;
    return 0;
}

int MemoryOs::flock(int fd, int operation) {
    if (!known(fd))
        return -1;
    Node& node = *descriptors_[fd].node;
    if ((operation & LOCK_UN) != 0) {
        node.sharedLocks.erase(fd);
        if (node.exclusiveLock == fd)
            node.exclusiveLock = -1;
        return 0;
    }
    const bool othersShare = node.sharedLocks.size() > (node.sharedLocks.count(fd) != 0 ? 1U : 0U);
    const bool otherHolds = node.exclusiveLock >= 0 && node.exclusiveLock != fd;
    if ((operation & LOCK_EX) != 0) {
        if (otherHolds || othersShare)
            return failWith(EWOULDBLOCK);
        node.sharedLocks.erase(fd);
        node.exclusiveLock = fd;
        return 0;
    }
    if (otherHolds)
        return failWith(EWOULDBLOCK);
    if (node.exclusiveLock == fd)
        node.exclusiveLock = -1;
    node.sharedLocks.insert(fd);
    return 0;
}

bool MemoryOs::getcwd(std::string& dir) {
    dir = cwd_;
    return true;
}

const char* MemoryOs::getenv(const char* name) {
    const auto found = environment_.find(name);
    return found == environment_.end() ? nullptr : found->second.c_str();
}

bool MemoryOs::realpath(const char* path, std::string& resolved) {
    return resolve(path, true, resolved) != nullptr;
}

bool MemoryOs::readlink(const char* path, std::string& target) {
    std::string resolved;
    const NodePtr node = resolve(path, false, resolved);
    if (!node)
        return false;
    if (node->type != EntryType::SymbolicLink) {
        errno = EINVAL;
        return false;
    }
    target = node->bytes;
    return true;
}

bool MemoryOs::consoleWrite(const char* bytes, std::size_t count) {
    console_.append(bytes, count);
    return true;
}

bool MemoryOs::errorWrite(const char* bytes, std::size_t count) {
    errors_.append(bytes, count);
    return true;
}

bool MemoryOs::processExists(pid_t process) {
    return process == kProcessId || processes_.count(process) != 0;
}

bool MemoryOs::processStartTime(pid_t process, std::time_t& started) {
    const auto found = processes_.find(process);
    if (found == processes_.end())
        return false;
    started = found->second;
    return true;
}

void MemoryOs::sleepFor(std::chrono::steady_clock::duration duration) {
    steady_ += duration;
    now_ += static_cast<std::time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

std::time_t MemoryOs::localToTime(std::tm& calendar) {
    return timegm(&calendar);
}

bool MemoryOs::timeToLocal(std::time_t time, std::tm& calendar) {
    return gmtime_r(&time, &calendar) != nullptr;
}
