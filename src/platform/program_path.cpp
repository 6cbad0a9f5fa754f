#include "platform/program_path.h"

#include "platform/host_fs.h"
#include "platform/os.h"

namespace platform {

std::string programPath(const char* argv0) {
    const std::string given = argv0 != nullptr ? argv0 : "";
    if (given.find('/') != std::string::npos) {
        std::string cwd;
        if (given[0] == '/' || !workingDirectory(cwd))
            return given;
        return joinHostPath(cwd, given);
    }
    std::string executable;
    return os().readlink("/proc/self/exe", executable) ? executable : given;
}

} // namespace platform
