#include "platform/stat_facts.h"

#include "platform/os.h"

namespace platform {

PathKind kindOf(const FileStatus& info) {
    if (info.type == EntryType::Directory)
        return PathKind::Directory;
    if (info.type == EntryType::RegularFile)
        return PathKind::RegularFile;
    // The null device is a character device; another of the same device numbers is one too.
    FileStatus null;
    if (info.type == EntryType::CharacterDevice && os().stat(kNullDevice, &null) == 0 &&
        null.type == EntryType::CharacterDevice && null.specialDevice == info.specialDevice)
        return PathKind::NullDevice;
    return PathKind::Other;
}

namespace {

StatFacts factsOf(int result, const FileStatus& info) {
    StatFacts facts;
    if (result != 0)
        return facts;
    facts.kind = kindOf(info);
    facts.size = info.size;
    facts.owner = info.owner;
    facts.mode = info.permissions;
    facts.modified = info.modifiedSeconds;
    facts.modifiedNanoseconds = info.modifiedNanoseconds;
    return facts;
}

} // namespace

StatFacts statFacts(const std::string& hostPath) {
    FileStatus info;
    const int result = os().stat(hostPath.c_str(), &info);
    return factsOf(result, info);
}

StatFacts statFactsNoFollow(const std::string& hostPath) {
    FileStatus info;
    const int result = os().lstat(hostPath.c_str(), &info);
    return factsOf(result, info);
}

} // namespace platform
