/*
 * Turns a DOS path into a host path, and answers questions of existence and size through that
 * result. A path is first reduced to a starting point, a host root plus the components already
 * below it, then walked component by component, taking the spelling found on disk where there is
 * one. The starting point can depend on the current drive and the working directory, so the same
 * text may resolve differently later.
 */
#include "platform/dos_path.h"

#include "platform/drive.h"
#include "platform/drive_letter.h"
#include "platform/drive_map.h"
#include "platform/entry_lookup.h"
#include "platform/host_fs.h"
#include "platform/os.h"
#include "platform/stat_facts.h"

#include <vector>

namespace platform {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Runs of separators and a trailing one give no empty components: `\OUT\\A\` gives `OUT` and `A`.
std::vector<std::string> splitComponents(const std::string& path) {
    std::vector<std::string> components;
    std::string current;
    for (const char c : path) {
        if (!isSeparator(c)) {
            current += c;
        } else if (!current.empty()) {
            components.push_back(current);
            current.clear();
        }
    }
    if (!current.empty())
        components.push_back(current);
    return components;
}

// Where a path begins, and how its `..` behave.
struct Start {
    std::string root;               // host directory; empty for the working directory
    std::vector<std::string> below; // components under root that `..` may remove
    bool dotsStayOnDrive = false;   // DOS `..`: climbs within the drive, never above its root
};

// Leaves in `rest` what is still to be walked; a leading separator may stay there, since
// splitComponents drops it. False means the drive has no host directory.
bool findStart(const std::string& dosPath, Start& start, std::string& rest) {
    rest = dosPath;
    if (startsWithDriveLetter(dosPath)) {
        const int drive = driveNumberOf(dosPath[0]);
        rest = dosPath.substr(2);
        start.dotsStayOnDrive = true;
        if (!rest.empty() && isSeparator(rest[0]))
            return driveHostDir(drive, start.root);
        std::string below;
        if (!driveCurrentPlace(drive, start.root, below))
            return false;
        start.below = splitComponents(below);
        return true;
    }
    if (!dosPath.empty() && dosPath[0] == '/') {
        start.root = "/";
        return true;
    }
    if (!dosPath.empty() && dosPath[0] == '\\') {
        start.dotsStayOnDrive = true;
        return driveHostDir(currentDrive(), start.root);
    }
    return true;
}

std::string joinComponents(const std::string& root, const std::vector<std::string>& components) {
    std::string path = root;
    for (const std::string& component : components)
        path = joinHostPath(path, component);
    return path;
}

} // namespace

bool resolvePath(const std::string& dosPath, std::string& hostPath) {
    Start start;
    std::string rest;
    if (!findStart(dosPath, start, rest))
        return false;
    std::vector<std::string> components = start.below;
    // Below a component that is not there nothing is there either, so lookups stop at the
    // first missing one, until a `..` climbs back above it.
    std::size_t firstMissing = std::string::npos;
    for (const std::string& component : splitComponents(rest)) {
        if (component == ".")
            continue;
        if (component == ".." && start.dotsStayOnDrive) {
            if (!components.empty())
                components.pop_back();
            // With `C:\NEW\X\..\..\OUT` and no NEW, firstMissing is 0. The first `..` leaves one
            // component, still below the gap; the second leaves none, so lookups resume and OUT is
            // searched for on disk.
            if (components.size() <= firstMissing)
                firstMissing = std::string::npos;
            continue;
        }
        std::string name = component;
        // A `..` that gets here is not bound to a drive and stays in the path as text: cutting the
        // component before it would give another place when that component is a symbolic link to a
        // directory.
        if (firstMissing == std::string::npos && component != ".." &&
            !findEntry(joinComponents(start.root, components), component, name))
            firstMissing = components.size();
        components.push_back(name);
    }
    hostPath = joinComponents(start.root, components);
    if (hostPath.empty())
        hostPath = ".";
    return true;
}

bool pathExists(const std::string& dosPath) {
    std::string hostPath;
    FileStatus info;
    return resolvePath(dosPath, hostPath) &&
           os().status(hostPath.c_str(), Links::Followed, info).ok();
}

// False leaves `facts` at its defaults; a missing file still gives true, with `exists` false.
bool pathFacts(const std::string& dosPath, PathFacts& facts) {
    facts = PathFacts();
    std::string hostPath;
    if (!resolvePath(dosPath, hostPath))
        return false;
    const StatFacts found = statFacts(hostPath);
    facts.exists = found.kind != PathKind::Missing;
    facts.directory = found.kind == PathKind::Directory;
    facts.size = found.size;
    return true;
}

std::string replaceExtension(const std::string& path, const std::string& extension) {
    const std::size_t lastSeparator = path.find_last_of("\\/");
    const std::size_t nameStart = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
    const std::size_t dot = path.rfind('.');
    // A dot in a directory name does not count: in `/home/j.doe/talven` the last dot is at 7 and
    // the name starts at 12, so the extension is appended.
    const bool hasExtension = dot != std::string::npos && dot >= nameStart;
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

} // namespace platform
