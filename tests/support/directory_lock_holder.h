// The run lock of a directory held as another run would hold it: an exclusive flock on a
// descriptor of the directory's own, kept for the lifetime of the returned descriptor.
#pragma once

#include "support/child_process.h"

#include <fcntl.h>
#include <string>
#include <sys/file.h>

// An invalid descriptor when the directory cannot be opened or locked.
inline UniqueFd holdDirectoryLock(const std::string& directory) {
    UniqueFd holder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (holder.valid() && ::flock(holder.get(), LOCK_EX) != 0)
        holder.reset();
    return holder;
}
