// Why a call of this layer failed, kept with the failure, so that a caller can say in words
// what went wrong without asking the host again.
#pragma once

#include "platform/host_types.h"

namespace platform {

enum class Failure {
    None,           // nothing has failed
    NotFound,       // nothing stands at the path, or a directory on the way is missing
    NoPermission,   // the host refuses this process the access
    IsDirectory,    // a directory stands where a file was wanted
    NotRegularFile, // a FIFO, a socket or a device stands where a file was wanted
    NoSpace,        // the file system, a quota or a file-size limit is full
    IoError,        // the storage failed
    DriveNotMapped, // a DOS path on a drive that names no host directory
    Other,
};

// The cause that a host call's fault stands for.
Failure failureOf(const HostStatus& status);

} // namespace platform
