/*
 * Keeps a directory open for the object's lifetime and syncs the file system under it on demand.
 * An open that failed is tried again at each flush until one succeeds.
 */
#include "platform/storage_flush.h"

#include "platform/dos_path.h"
#include "platform/host_constants.h"
#include "platform/os.h"

namespace platform {

StorageFlush::StorageFlush(const std::string& dosDirectory) : dosDirectory_(dosDirectory) {
    open();
}

void StorageFlush::open() {
    std::string hostPath;
    // When the path does not resolve, fd_ stays -1, which flush and the destructor test.
    if (resolvePath(dosDirectory_, hostPath))
        fd_ = os().open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
}

StorageFlush::~StorageFlush() {
    if (fd_ >= 0)
        os().close(fd_);
}

bool StorageFlush::flush() {
    // A directory that appeared since held nothing before it did.
    if (fd_ < 0)
        open();
    if (fd_ < 0)
        return false;
    return os().syncfs(fd_) == 0;
}

} // namespace platform
