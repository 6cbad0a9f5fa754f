// The rules the run applies to the paths it builds: directory settings end in a separator,
// and no path is longer than the 259 characters that a DOS path buffer holds.
#pragma once

#include "platform/host_fs.h"

#include <cstddef>
#include <string>

namespace driver {

constexpr std::size_t kMaxPathLength = 259;

inline bool isPathSeparator(char c) {
    return c == '\\' || c == '/';
}

inline bool endsWithSeparator(const std::string& path) {
    return !path.empty() && isPathSeparator(path.back());
}

// `directory` ending in a separator, unless it ends in one already: a backslash for a DOS
// path, a slash for a host path (`/srv/out` gives `/srv/out/`), so that the subjects a mailer
// reads never mix the two.
inline std::string withTrailingSeparator(const std::string& directory) {
    if (endsWithSeparator(directory))
        return directory;
    const bool hostPath = !directory.empty() && directory.front() == '/';
    return directory + (hostPath ? platform::kHostSeparator : '\\');
}

inline bool fitsPathBuffer(const std::string& path) {
    return path.size() <= kMaxPathLength;
}

} // namespace driver
