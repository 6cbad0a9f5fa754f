// Finding one path component in a host directory without regard to ASCII case, the way every
// DOS path of this layer is resolved.
#pragma once

#include <string>

namespace platform {

// The name under which `component` is found in host directory `dir`: itself when such an entry
// exists (any entry, a dangling symbolic link too), else the first entry in byte order equal to
// it when ASCII letters are folded, provided the directory can be read. False when there is
// neither.
bool findEntry(const std::string& dir, const std::string& component, std::string& found);

} // namespace platform
