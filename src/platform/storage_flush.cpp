/*
 * Keeps a directory open for the object's life and flushes the storage behind it on request. While
 * fd_ is -1 no directory is open, and each flush tries the open again before it reports failure.
 */
#include "platform/storage_flush.h"

#include "platform/dos_path.h"
#include "platform/os.h"

namespace platform {

StorageFlush::StorageFlush(const std::string& dosDirectory) : dosDirectory_(dosDirectory) {
    open();
}

void StorageFlush::open() {
    std::string hostPath;
    OpenRequest request;
    request.directory = true;
    if (resolvePath(dosDirectory_, hostPath) && !os().openFile(hostPath.c_str(), request, fd_))
        fd_ = -1;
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
    return os().flushStorage(fd_).ok();
}

} // namespace platform
