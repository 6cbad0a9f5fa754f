/*
 * Sorts errno values into the broader causes of Failure, several sharing one cause; it works on
 * the value passed in and never reads errno itself.
 */
#include "platform/failure.h"

#include "platform/host_constants.h"

namespace platform {

Failure failureOf(int error) {
    switch (error) {
    case 0:
        return Failure::None;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return Failure::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return Failure::NoPermission;
    case EISDIR:
        return Failure::IsDirectory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Failure::NoSpace;
    case EIO:
        return Failure::IoError;
    // EINVAL, for one, ends up here.
    default:
        return Failure::Other;
    }
}

} // namespace platform
