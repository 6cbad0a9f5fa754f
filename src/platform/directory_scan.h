// Find-first/find-next over a DOS path pattern: the normal files of one directory whose
// 8.3 names (or, when asked for, long names too) match, read once when the scan starts, in
// ascending order of their upper-case names. Each name is given as the host spells it, so that a
// program on the host (a mailer reading a subject) finds the file by it; callers compare names
// blind to ASCII case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DirectoryEntry {
    std::string name;  // as the host spells it: an 8.3 name, or a long name when asked for
    std::int64_t size; // bytes
    std::int64_t modifiedSeconds = 0; // when the scan looked, in the host's seconds
    // Readable as the scan found it, by the owner bits alone (kOwnerBitsDecideForTheOwner):
    // the run's user owns it and may read it. False says nothing: the host is asked.
    bool readableByItsOwner = false;
};

// Which names a scan offers.
enum class NameRule {
    DosNames,     // valid 8.3 names only
    LongNamesToo, // also any other name a mailer can send (isSendableName)
};

// A name that matches the pattern but that the scan does not offer, and why.
struct PassedOverName {
    enum class Reason {
        NotDosName,        // a name a mailer could send, offered only with long names
        NotSendable,       // a blank, a control character, a backslash, a leading '.', too long
        NotRegularFile,    // a directory, a device, a FIFO, a dangling link
        CaseTwin,          // another entry has this name in another case, and stands for both
        LinkByAnotherUser, // a symbolic link whose owner is not the run's user, root or the
                           // directory's owner: it could make the run send any file it reads
    };
    std::string name;
    Reason reason;
    std::string taken = {}; // for CaseTwin: the name that stands for both
};

// A symbolic link among the matching names, where it points and whether the scan offers it
// (as the regular file it points to).
struct ScannedLink {
    std::string hostPath;
    std::string target;
    bool byAnotherUser = false; // passed over for its owner
    bool offered = false;
};

// Splits `C:\OUT\*.ZIP` into `C:\OUT\` and `*.ZIP`, as a scan does; the directory part of
// `C:*.ZIP` is `C:`.
void splitDosPattern(const std::string& pattern, std::string& directory, std::string& mask);

class DirectoryScan {
  public:
    // Reads the directory of `dosPattern` (`C:\OUT\*.ZIP`) and keeps the matching entries.
    // A directory that cannot be read gives no entries. An 8.3 name is matched by the DOS
    // wildcard rules, a long name by the long-name rules. With `passedOver`, the names that
    // match but are not offered are listed there, in the same order. A symbolic link is
    // offered as what it points to only when its owner is the run's user, root or the
    // directory's owner (the rule Linux applies to links in sticky directories); with `links`,
    // every matching link is listed there.
    explicit DirectoryScan(const std::string& dosPattern, NameRule rule = NameRule::DosNames,
                           std::vector<PassedOverName>* passedOver = nullptr,
                           std::vector<ScannedLink>* links = nullptr);

    // Stores the next entry and returns true, or returns false after the last one.
    bool next(DirectoryEntry& entry);

    // The host path of the directory the entries are in (empty when it could not be read).
    const std::string& hostDirectory() const { return hostDirectory_; }

  private:
    std::string hostDirectory_;
    std::vector<DirectoryEntry> entries_;
    std::size_t nextIndex_ = 0;
};

} // namespace platform
