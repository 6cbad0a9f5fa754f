// The program's own path, as a host path.
#pragma once

#include <string>

namespace platform {

// argv[0] made absolute against the host's current directory when it contains a '/';
// otherwise the running executable as the host reports it.
std::string programPath(const char* argv0);

} // namespace platform
