/*
 * Works out where the running program stands, from argv[0] when that holds a directory part and
 * from the host otherwise. A null argv[0] counts as empty and so goes to the host; if the host
 * cannot tell either, the result is empty.
 */
#include "platform/program_path.h"

#include "platform/drive_letter.h"
#include "platform/host_fs.h"
#include "platform/os.h"

#include <algorithm>

namespace platform {

std::string programPath(const char* argv0) {
    const std::string given = argv0 != nullptr ? argv0 : "";
    const bool hasDirectory =
        std::any_of(given.begin(), given.end(), [](char c) { return isHostSeparator(c); });
    if (hasDirectory) {
        std::string cwd;
        // A separator was found, so given[0] exists. A path with a drive letter is left as it is,
        // for a directory put before it would make no valid path.
        if (isHostSeparator(given[0]) || startsWithDriveLetter(given) || !workingDirectory(cwd))
            return given;
        return joinHostPath(cwd, given);
    }
    std::string executable;
    return os().programFile(executable) ? executable : given;
}

} // namespace platform
