#include "platform/stat_facts.h"

#include "platform/os.h"

namespace platform {

PathKind kindOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        return PathKind::Directory;
    if (S_ISREG(info.st_mode))
        return PathKind::RegularFile;
    // The null device is a character device; another of the same device numbers is one too.
    struct stat null;
    if (S_ISCHR(info.st_mode) && os().stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
        null.st_rdev == info.st_rdev)
        return PathKind::NullDevice;
    return PathKind::Other;
}

StatFacts statFacts(const std::string& hostPath) {
    StatFacts facts;
    struct stat info;
    if (os().stat(hostPath.c_str(), &info) != 0)
        return facts;
    facts.kind = kindOf(info);
    facts.size = info.st_size;
    facts.owner = info.st_uid;
    facts.mode = info.st_mode & 07777;
    facts.modified = info.st_mtim.tv_sec;
    facts.modifiedNanoseconds = info.st_mtim.tv_nsec;
    return facts;
}

} // namespace platform
