#include "platform/host_fs.h"

#include "platform/host_constants.h"
#include "platform/host_rules.h"
#include "platform/os.h"
#include "platform/stat_facts.h"
#include "text/ascii.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace platform {

namespace {

struct DirCloser {
    void operator()(DirectoryStream* dir) const { os().closedir(dir); }
};
using DirHandle = std::unique_ptr<DirectoryStream, DirCloser>;

DirHandle openDirectory(const std::string& dir) {
    return DirHandle(os().opendir(dir.empty() ? "." : dir.c_str()));
}

} // namespace

bool listDirectory(const std::string& dir, std::vector<std::string>& names) {
    names.clear();
    const DirHandle handle = openDirectory(dir);
    if (!handle)
        return false;
    for (;;) {
        // readdir reports an error only through errno, and leaves it alone at the end.
        errno = 0;
        const char* name = os().readdir(handle.get());
        if (name == nullptr)
            break;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            names.emplace_back(name);
    }
    if (errno != 0)
        return false;
    std::sort(names.begin(), names.end());
    return true;
}

bool canListDirectory(const std::string& dir) {
    return openDirectory(dir) != nullptr;
}

bool workingDirectory(std::string& dir) {
    return os().getcwd(dir);
}

bool realPath(const std::string& path, std::string& real) {
    return os().realpath(path.c_str(), real);
}

bool writeAll(int fd, const std::string& bytes) {
    return writeAll(fd, bytes.data(), bytes.size());
}

bool writeAll(int fd, const char* bytes, std::size_t count) {
    const char* at = bytes;
    std::size_t left = count;
    while (left > 0) {
        const ssize_t written = os().write(fd, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool isHostRoot(const std::string& dir) {
    return dir.size() == 1 ? isHostSeparator(dir[0]) : dir.size() == 3 && beginsAtDriveRoot(dir);
}

bool isAbsoluteHostPath(const std::string& path) {
    return (!path.empty() && isHostSeparator(path[0])) || beginsAtDriveRoot(path);
}

std::string withTrailingHostSeparator(const std::string& dir) {
    return !dir.empty() && isHostSeparator(dir.back()) ? dir : dir + kHostSeparator;
}

std::string withoutTrailingHostSeparators(std::string dir) {
    while (dir.size() > 1 && isHostSeparator(dir.back()) && !isHostRoot(dir))
        dir.pop_back();
    return dir;
}

namespace {

std::size_t lastSeparator(const std::string& path) {
    for (std::size_t at = path.size(); at > 0; --at) {
        if (isHostSeparator(path[at - 1]))
            return at - 1;
    }
    return std::string::npos;
}

} // namespace

std::string hostDirectoryOf(const std::string& path) {
    const std::size_t separator = lastSeparator(path);
    if (separator == std::string::npos)
        return "";
    const std::string directory = path.substr(0, separator);
    const std::string withSeparator = path.substr(0, separator + 1);
    return isHostRoot(withSeparator) ? withSeparator : directory;
}

std::string hostNameOf(const std::string& path) {
    const std::size_t separator = lastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string joinHostPath(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    if (isHostSeparator(dir.back()))
        return dir + name;
    return dir + kHostSeparator + name;
}

bool isPathPrefix(const std::string& prefix, const std::string& path) {
    if (isHostRoot(prefix))
        return path.size() >= prefix.size() && sameSpelling(path.substr(0, prefix.size()), prefix);
    if (path.size() < prefix.size() || !sameSpelling(path.substr(0, prefix.size()), prefix))
        return false;
    return path.size() == prefix.size() || isHostSeparator(path[prefix.size()]);
}

bool isReadable(const std::string& path) {
    return os().access(path.c_str(), R_OK) == 0;
}

bool removeFile(const std::string& path) {
    return os().unlink(path.c_str()) == 0;
}

bool makeDirectory(const std::string& dir) {
    if (os().mkdir(dir.c_str(), 0777) == 0)
        return true;
    return errno == EEXIST && isHostDirectory(dir);
}

bool makeDirectoryOfParentsOwner(const std::string& dir) {
    const std::string parent = hostDirectoryOf(dir);
    FileStatus parentInfo;
    if (os().stat(parent.empty() ? "." : parent.c_str(), &parentInfo) != 0 ||
        os().mkdir(dir.c_str(), 0777) != 0)
        return false;
    const int fd = os().open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const UserId owner = os().userId() == 0 ? parentInfo.owner : kKeepOwner;
    os().fchown(fd, owner, parentInfo.group);
    os().close(fd);
    return true;
}

bool isHostDirectory(const std::string& path) {
    return statFacts(path).kind == PathKind::Directory;
}

} // namespace platform
