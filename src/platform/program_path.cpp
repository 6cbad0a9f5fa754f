#include "platform/program_path.h"

#include "platform/host_fs.h"

#include <unistd.h>
#include <vector>

namespace host {

namespace {

bool runningExecutable(std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return false;
        // A link that fills the buffer may have been cut short: try again with more room.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            path.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string programPath(const char* argv0) {
    const std::string given = argv0 != nullptr ? argv0 : "";
    if (given.find('/') != std::string::npos) {
        std::string cwd;
        if (given[0] == '/' || !workingDirectory(cwd))
            return given;
        return joinHostPath(cwd, given);
    }
    std::string executable;
    return runningExecutable(executable) ? executable : given;
}

} // namespace host
