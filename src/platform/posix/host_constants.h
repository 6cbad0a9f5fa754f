// The numbers the seam's calls take and give (open flags, lock operations, access modes,
// signals, errno values) on the POSIX host: its own, from its headers.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

// A file's owner bits alone decide what its owner may do with it: no group, other or
// access-list entry is looked at for the owner, so a file this process's user owns with the
// owner's read bit set is readable without asking the host.
constexpr bool kOwnerBitsDecideForTheOwner = true;

} // namespace platform
