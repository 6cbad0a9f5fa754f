/*
 * Reduces one stat of a host path to its kind and attributes. A second stat, of the null device,
 * is made only for a character device, so ordinary files and directories cost one call.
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
    if (info.type == EntryType::CharacterDevice && os().stat(kNullDevice, &null) == 0 &&
        null.type == EntryType::CharacterDevice && null.specialDevice == info.specialDevice)
        return PathKind::NullDevice;
    // A character device ends here too when the null device itself cannot be looked up.
    return PathKind::Other;
}

StatFacts statFacts(const std::string& hostPath) {
    StatFacts facts;
    FileStatus info;
    // Any failure, such as a directory that may not be searched, leaves the defaults and so reads
    // as Missing.
    if (os().stat(hostPath.c_str(), &info) != 0)
        return facts;
    facts.kind = kindOf(info);
    facts.size = info.size;
    facts.owner = info.owner;
    facts.mode = info.permissions;
    facts.modified = info.modifiedSeconds;
    facts.modifiedNanoseconds = info.modifiedNanoseconds;
    return facts;
}

} // namespace platform
