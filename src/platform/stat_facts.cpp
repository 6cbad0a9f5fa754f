/*
 * Turns the host's status record into the few facts callers need. Both lookups ask the host once,
 * differing only in whether links are followed, and share factsOf, which has kindOf sort the entry
 * type.
 */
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
    // The type is tested first, so that the host is asked about the null device only for a
    // character device. On Windows NUL has device number 1 and the others 2, so CON ends as Other.
    if (info.type == EntryType::CharacterDevice &&
        os().status(kNullDevice, Links::Followed, null).ok() &&
        null.type == EntryType::CharacterDevice && null.specialDevice == info.specialDevice)
        return PathKind::NullDevice;
    return PathKind::Other;
}

namespace {

StatFacts factsOf(const HostStatus& told, const FileStatus& info) {
    StatFacts facts;
    // After a failed status the record is not read: the default facts already say Missing, with
    // every number 0.
    if (!told)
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
    const HostStatus told = os().status(hostPath.c_str(), Links::Followed, info);
    return factsOf(told, info);
}

StatFacts statFactsNoFollow(const std::string& hostPath) {
    FileStatus info;
    const HostStatus told = os().status(hostPath.c_str(), Links::NotFollowed, info);
    return factsOf(told, info);
}

} // namespace platform
