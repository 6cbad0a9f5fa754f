/*
 * Folds the host's many faults into the few causes a caller can put into words.
 */
#include "platform/failure.h"

namespace platform {

Failure failureOf(const HostStatus& status) {
    switch (status.fault) {
    case HostFault::None:
        return Failure::None;
    // File::open may retry after NotFound, so a fault added to this group gains that second try
    // too.
    case HostFault::NotFound:
    case HostFault::NotDirectory:
    case HostFault::LinkRefused:
    case HostFault::NameTooLong:
        return Failure::NotFound;
    case HostFault::NoPermission:
        return Failure::NoPermission;
    case HostFault::IsDirectory:
        return Failure::IsDirectory;
    case HostFault::NoSpace:
        return Failure::NoSpace;
    case HostFault::IoError:
        return Failure::IoError;
    default:
        return Failure::Other;
    }
}

} // namespace platform
