/*
 * Answers the shared path code's questions about drives, spelling, locale and lock targets for a
 * POSIX host. Without a mapping, only drive C has a directory, the host's root.
 */
#include "platform/host_rules.h"

#include "platform/os.h"
#include "platform/process.h"
#include "text/ascii.h"

#include <algorithm>

namespace platform {

bool beginsAtDriveRoot(const std::string&) {
    return false;
}

bool sameSpelling(const std::string& a, const std::string& b) {
    return a == b;
}

bool localeIsUtf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const std::optional<std::string> value = environmentVariable(name);
        // The first non-empty variable decides alone: `LC_ALL=C` gives false even with
        // `LANG=en_US.UTF-8`.
        if (!value || value->empty())
            continue;
        std::string upper = text::upperAscii(*value);
        // Makes `utf8` and `UTF-8` compare alike.
        upper.erase(std::remove(upper.begin(), upper.end(), '-'), upper.end());
        return upper.find("UTF8") != std::string::npos;
    }
    return false;
}

bool unmappedDriveDir(int drive, std::string& dir) {
    if (drive != kDriveC)
        return false;
    dir = "/";
    return true;
}

WorkingPlace unmappedPlace(const std::string& cwd) {
    WorkingPlace place;
    place.hostPath = cwd;
    place.driveRoot = "/";
    // Drops the leading `/`, so `/home/x` gives `home/x`; an empty `cwd` would make substr throw.
    place.below = cwd.substr(1);
    return place;
}

bool mayHoldWorkingDirectory(int) {
    return true;
}

std::optional<bool> hostKeptDrivePlace(int, std::string&, std::string&) {
    return std::nullopt;
}

int openLockTarget(const std::string& hostDirectory, bool) {
    OpenRequest request;
    request.directory = true;
    int fd = -1;
    // The caller owns the descriptor; -1 stands for every fault alike.
    return os().openFile(hostDirectory.c_str(), request, fd) ? fd : -1;
}

} // namespace platform
