#include "platform/host_fs.h"

#include "platform/os.h"
#include "platform/stat_facts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include "platform/host_constants.h"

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
    const char* at = bytes.data();
    std::size_t left = bytes.size();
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

std::string hostDirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string hostNameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

std::string joinHostPath(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

bool isPathPrefix(const std::string& prefix, const std::string& path) {
    if (prefix == "/")
        return !path.empty() && path[0] == '/';
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    return path.size() == prefix.size() || path[prefix.size()] == '/';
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

bool isHostDirectory(const std::string& path) {
    return statFacts(path).kind == PathKind::Directory;
}

} // namespace platform
