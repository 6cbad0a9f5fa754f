// Thin wrappers over the host's directory calls (made through the seam, platform/os.h), shared by
// the DOS services of this layer.
#pragma once

#include "platform/host/host_separator.h"
#include "platform/host_types.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// True when host path `path` is absolute: it begins at a root (on Windows a drive's, or the
// current drive's).
bool isAbsoluteHostPath(const std::string& path);

// `dir` with the host's separator at its end, unless one is there already.
std::string withTrailingHostSeparator(const std::string& dir);

// `dir` without separators at its end, unless it is a root.
std::string withoutTrailingHostSeparators(std::string dir);

// True when host path `dir` names a root: `/`, and on Windows also `X:\\` (or `X:/`).
bool isHostRoot(const std::string& dir);

// The entry names of host directory `dir` except `.` and `..`, in ascending byte order.
// False when the directory cannot be read.
bool listDirectory(const std::string& dir, std::vector<std::string>& names);
// The same names in the order the host gives them, for a caller that orders them itself.
bool listDirectoryAsItComes(const std::string& dir, std::vector<std::string>& names);

// True when listDirectory could open host directory `dir`, found out without reading it.
bool canListDirectory(const std::string& dir);

// The host's current working directory, an absolute path.
bool workingDirectory(std::string& dir);

// The canonical absolute form of `path` (symbolic links and `..` resolved); false when it
// does not exist.
bool realPath(const std::string& path, std::string& real);

// Writes every byte to the descriptor; a failure at the first the host reports.
HostStatus writeAll(int fd, const std::string& bytes);
HostStatus writeAll(int fd, const char* bytes, std::size_t count);

// The directory part of host path `path`: empty for a bare name (the working directory), the
// root for a name at the root.
std::string hostDirectoryOf(const std::string& path);
// The last component of host path `path`.
std::string hostNameOf(const std::string& path);

// `dir` and `name` joined by one separator; an empty `dir` stands for the working directory.
std::string joinHostPath(const std::string& dir, const std::string& name);
// Whether `path` is joinHostPath(dir, name), told without building it.
bool isJoinedHostPath(const std::string& path, const std::string& dir, const std::string& name);

// True when `prefix` names `path` itself or one of its ancestors, compared a whole component
// at a time (`/srv/fi` is no prefix of `/srv/fido`), without regard to case on Windows,
// whose names are compared so. Both must be absolute and canonical.
bool isPathPrefix(const std::string& prefix, const std::string& path);

// Creates host directory `dir` with mode 0777 less the umask; true also when a directory
// stands there already.
bool makeDirectory(const std::string& dir);
// Makes the directory `dir`, which must not be there yet, with the owner and group of the
// directory it is made in, as far as the run may give them (the owner only where it is
// root), so that the mailer that owns the outbound can remove what it sends from there.
bool makeDirectoryOfParentsOwner(const std::string& dir);

// True when this process may open the file at host path `path` for reading.
bool isReadable(const std::string& path);

// Removes the name `path` (a link itself, never what it points to).
bool removeFile(const std::string& path);

// True when host path `path` names a directory (through symbolic links).
bool isHostDirectory(const std::string& path);

} // namespace platform
