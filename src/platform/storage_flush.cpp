#include "platform/storage_flush.h"

#include "platform/dos_path.h"

#include <fcntl.h>
#include <unistd.h>

namespace host {

StorageFlush::StorageFlush(const std::string& dosDirectory) : dosDirectory_(dosDirectory) {
    open();
}

void StorageFlush::open() {
    std::string hostPath;
    if (resolvePath(dosDirectory_, hostPath))
        fd_ = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

StorageFlush::~StorageFlush() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool StorageFlush::flush() {
    // A directory that appeared since held nothing before it did.
    if (fd_ < 0)
        open();
    if (fd_ < 0)
        return false;
#ifdef __linux__
    return syncfs(fd_) == 0;
#else
    ::sync();
    return fsync(fd_) == 0;
#endif
}

} // namespace host
