/*
 * Reads and takes apart host paths and does small file jobs through the replaceable host that os()
 * returns. The path functions work on the text alone, so they never tell whether anything stands
 * at a path; isHostSeparator, beginsAtDriveRoot and sameSpelling carry what differs between hosts.
 * The others call the host and mostly reduce its answer to a bool, while writeAll passes the
 * HostStatus on. An empty directory, which hostDirectoryOf gives for a bare name, means the
 * working directory: joinHostPath takes it back as such, and calls that need a real path put `.`
 * in its place.
 */
#include "platform/host_fs.h"

#include "platform/host_rules.h"
#include "platform/os.h"
#include "platform/stat_facts.h"
#include "text/ascii.h"

#include <algorithm>

namespace platform {

bool listDirectory(const std::string& dir, std::vector<std::string>& names) {
    if (!listDirectoryAsItComes(dir, names))
        return false;
    std::sort(names.begin(), names.end());
    return true;
}

bool listDirectoryAsItComes(const std::string& dir, std::vector<std::string>& names) {
    if (os().listDirectory(dir.empty() ? "." : dir.c_str(), names))
        return true;
    // Names gathered before the failure are dropped, so a caller never takes part of a listing for
    // the whole.
    names.clear();
    return false;
}

// A listing opens the directory to read, as this does.
bool canListDirectory(const std::string& dir) {
    OpenRequest request;
    request.directory = true;
    int fd = -1;
    if (!os().openFile(dir.empty() ? "." : dir.c_str(), request, fd))
        return false;
    os().close(fd);
    return true;
}

bool workingDirectory(std::string& dir) {
    return os().currentDirectory(dir).ok();
}

bool realPath(const std::string& path, std::string& real) {
    return os().canonicalPath(path.c_str(), real).ok();
}

HostStatus writeAll(int fd, const std::string& bytes) {
    return writeAll(fd, bytes.data(), bytes.size());
}

HostStatus writeAll(int fd, const char* bytes, std::size_t count) {
    const char* at = bytes;
    std::size_t left = count;
    // One write may take fewer bytes than asked: of 10 with 4 taken, the next call starts at the
    // fifth and asks for 6. A count of zero succeeds without a host call.
    while (left > 0) {
        std::size_t written = 0;
        const HostStatus status = os().write(fd, at, left, written);
        if (!status)
            return status;
        at += written;
        left -= written;
    }
    return HostStatus();
}

bool isHostRoot(const std::string& dir) {
    // The length tells a root from what merely begins at one: `C:\` has three characters, `C:\a`
    // has four.
    return dir.size() == 1 ? isHostSeparator(dir[0]) : dir.size() == 3 && beginsAtDriveRoot(dir);
}

bool isAbsoluteHostPath(const std::string& path) {
    return (!path.empty() && isHostSeparator(path[0])) || beginsAtDriveRoot(path);
}

std::string withTrailingHostSeparator(const std::string& dir) {
    // An empty `dir` becomes the separator alone, which no longer means the working directory.
    return !dir.empty() && isHostSeparator(dir.back()) ? dir : dir + kHostSeparator;
}

std::string withoutTrailingHostSeparators(std::string dir) {
    // `/srv//` becomes `/srv`, and `//` stops at `/`.
    while (dir.size() > 1 && isHostSeparator(dir.back()) && !isHostRoot(dir))
        dir.pop_back();
    return dir;
}

namespace {

// `at` runs one past the character looked at, because an unsigned index could not go below zero to
// end the loop.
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
    // A root keeps its separator (`/`, `C:\`): without it, it would name no directory or a
    // drive's current one.
    const bool root = separator == 0 || (separator == 2 && beginsAtDriveRoot(path));
    // `/srv/a` gives `/srv`, while `/a` gives `/`.
    return path.substr(0, root ? separator + 1 : separator);
}

std::string hostNameOf(const std::string& path) {
    const std::size_t separator = lastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string joinHostPath(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    std::string path;
    path.reserve(dir.size() + 1 + name.size());
    path += dir;
    if (!isHostSeparator(dir.back()))
        path += kHostSeparator;
    path += name;
    return path;
}

bool isJoinedHostPath(const std::string& path, const std::string& dir, const std::string& name) {
    if (dir.empty())
        return path == name;
    const std::size_t gap = isHostSeparator(dir.back()) ? 0 : 1;
    // The length is compared first, which keeps the index of the separator within `path`.
    return path.size() == dir.size() + gap + name.size() && path.compare(0, dir.size(), dir) == 0 &&
           (gap == 0 || path[dir.size()] == kHostSeparator) &&
           path.compare(dir.size() + gap, name.size(), name) == 0;
}

bool isPathPrefix(const std::string& prefix, const std::string& path) {
    // A root already ends in its separator, so the test below for one after the prefix would
    // wrongly refuse `/srv` under `/`.
    if (isHostRoot(prefix))
        return path.size() >= prefix.size() && sameSpelling(path.substr(0, prefix.size()), prefix);
    if (path.size() < prefix.size() || !sameSpelling(path.substr(0, prefix.size()), prefix))
        return false;
    return path.size() == prefix.size() || isHostSeparator(path[prefix.size()]);
}

bool isReadable(const std::string& path) {
    return os().checkAccess(path.c_str(), kMayRead).ok();
}

bool removeFile(const std::string& path) {
    return os().remove(path.c_str()).ok();
}

bool makeDirectory(const std::string& dir) {
    const HostStatus made = os().makeDirectory(dir.c_str(), 0777);
    // Exists alone is not enough, since a plain file may hold the name.
    return made || (made.is(HostFault::Exists) && isHostDirectory(dir));
}

bool makeDirectoryOfParentsOwner(const std::string& dir) {
    const std::string parent = hostDirectoryOf(dir);
    FileStatus parentInfo;
    if (!os().status(parent.empty() ? "." : parent.c_str(), Links::Followed, parentInfo) ||
        !os().makeDirectory(dir.c_str(), 0777))
        return false;
    OpenRequest request;
    request.directory = true;
    // A symbolic link at the name is refused, so the ownership is not passed on to what it points
    // to.
    request.links = Links::NotFollowed;
    int fd = -1;
    if (!os().openFile(dir.c_str(), request, fd))
        return false;
    const UserId owner = os().userId() == 0 ? parentInfo.owner : kKeepOwner;
    // The outcome is not looked at: a directory whose group cannot be given still counts as made.
    os().setOwner(fd, owner, parentInfo.group);
    os().close(fd);
    return true;
}

bool isHostDirectory(const std::string& path) {
    return statFacts(path).kind == PathKind::Directory;
}

} // namespace platform
