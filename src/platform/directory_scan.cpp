#include "platform/directory_scan.h"

#include "platform/dos_name.h"
#include "platform/dos_path.h"
#include "platform/host_constants.h"
#include "platform/host_fs.h"
#include "platform/os.h"
#include "platform/stat_facts.h"
#include "platform/watched_file.h"
#include "text/ascii.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform {

void splitDosPattern(const std::string& pattern, std::string& directory, std::string& mask) {
    std::size_t maskStart = pattern.find_last_of("\\/");
    if (maskStart != std::string::npos)
        ++maskStart;
    else if (pattern.size() >= 2 && pattern[1] == ':')
        maskStart = 2;
    else
        maskStart = 0;
    directory = pattern.substr(0, maskStart);
    mask = pattern.substr(maskStart);
}

namespace {

// A listed name and the DOS name it has: its ASCII upper case.
struct ListedName {
    std::string dosName;
    std::string hostName;
};

// The listing, each name beside its DOS name.
std::vector<ListedName> withDosNames(std::vector<std::string>& names) {
    std::vector<ListedName> listed;
    listed.reserve(names.size());
    for (std::string& name : names) {
        std::string dosName = text::upperAscii(name);
        listed.push_back({std::move(dosName), std::move(name)});
    }
    return listed;
}

// The first eight bytes of a name as one number that orders as the bytes do: most names of a
// listing differ in them, and a sort then compares two numbers instead of two strings. No
// name holds a NUL, so the zeros after a shorter name order it first, as a shorter one is.
std::uint64_t orderPrefix(const std::string& name) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const unsigned char byte = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
        prefix = prefix << 8 | byte;
    }
    return prefix;
}

struct SortPlace {
    std::uint64_t prefix;
    ListedName* name;
};

// The listed names in DOS-name order, which is the order the walk must have, and within one
// DOS name in byte order. Their places are sorted, not the names, which cost more to move.
std::vector<ListedName*> inDosNameOrder(std::vector<ListedName>& listed) {
    std::vector<SortPlace> places;
    places.reserve(listed.size());
    for (ListedName& name : listed)
        places.push_back({orderPrefix(name.dosName), &name});
    std::sort(places.begin(), places.end(), [](const SortPlace& a, const SortPlace& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const int byDosName = a.name->dosName.compare(b.name->dosName);
        return byDosName != 0 ? byDosName < 0 : a.name->hostName < b.name->hostName;
    });
    std::vector<ListedName*> order;
    order.reserve(places.size());
    for (const SortPlace& place : places)
        order.push_back(place.name);
    return order;
}

using NameOrder = std::vector<ListedName*>::const_iterator;

// Host names that differ only in case have one DOS name between them; the one a path lookup
// would find stands for it: the upper-case spelling, else the first in byte order. `first`
// and `end` bound the names of one DOS name.
ListedName* chosenOf(NameOrder first, NameOrder end) {
    for (auto at = first; at != end; ++at) {
        if ((*at)->hostName == (*at)->dosName)
            return *at;
    }
    return *first;
}

// Whether the name matches the mask, and if so whether the scan may offer it.
enum class Offer { NoMatch, Offered, NotDosName, NotSendable };

Offer offerOf(const std::string& mask, const DosPattern& pattern, const std::string& dosName,
              const std::string& hostName, NameRule rule, bool listingPassedOver) {
    if (isDosName(dosName))
        return pattern.matchesDosName(dosName) ? Offer::Offered : Offer::NoMatch;
    if (rule == NameRule::DosNames && !listingPassedOver)
        return Offer::NoMatch;
    if (!matchesLongPattern(mask, hostName))
        return Offer::NoMatch;
    if (!isSendableName(hostName))
        return Offer::NotSendable;
    return rule == NameRule::LongNamesToo ? Offer::Offered : Offer::NotDosName;
}

// The scanned directory, held open, so that each name is looked at within it and not by a
// walk of the directory's whole path again; where it cannot be opened, by the whole path.
class ScannedDirectory {
  public:
    explicit ScannedDirectory(const std::string& hostDir) : hostDir_(hostDir) {
        OpenRequest request;
        request.directory = true;
        if (!os().openFile(hostDir.c_str(), request, fd_))
            fd_ = -1;
    }
    ~ScannedDirectory() {
        if (fd_ >= 0)
            os().close(fd_);
    }
    ScannedDirectory(const ScannedDirectory&) = delete;
    ScannedDirectory& operator=(const ScannedDirectory&) = delete;

    bool status(const std::string& name, Links links, FileStatus& info) const {
        if (fd_ >= 0)
            return os().statusIn(fd_, name.c_str(), links, info).ok();
        return os().status(joinHostPath(hostDir_, name).c_str(), links, info).ok();
    }

  private:
    const std::string& hostDir_;
    int fd_ = -1;
};

// One look at each offered name, in the directory held open: the entry it gives, or why it
// is passed over.
class EntryLook {
  public:
    EntryLook(const std::string& hostDir, std::vector<PassedOverName>* passedOver,
              std::vector<ScannedLink>* links)
        : hostDir_(hostDir), scanned_(hostDir), passedOver_(passedOver), links_(links),
          directoryKnown_(os().status(hostDir.c_str(), Links::Followed, directoryInfo_).ok()),
          user_(os().userId()) {}

    // Adds the entry of `hostName`, which it takes, or notes why there is none.
    void take(std::string& hostName, std::vector<DirectoryEntry>& entries) const;

  private:
    void passOver(const std::string& hostName, PassedOverName::Reason reason) const {
        if (passedOver_ != nullptr)
            passedOver_->push_back({hostName, reason});
    }
    void listLink(const std::string& hostName, bool trusted, bool offered) const;

    const std::string& hostDir_;
    const ScannedDirectory scanned_;
    std::vector<PassedOverName>* const passedOver_;
    std::vector<ScannedLink>* const links_;
    FileStatus directoryInfo_;
    const bool directoryKnown_;
    const UserId user_;
};

// A second look, at the target, only for a link.
void EntryLook::take(std::string& hostName, std::vector<DirectoryEntry>& entries) const {
    using Reason = PassedOverName::Reason;
    FileStatus info;
    bool found = scanned_.status(hostName, Links::NotFollowed, info);
    if (found && info.type == EntryType::SymbolicLink) {
        const bool trusted =
            isTrustedLinkOwner(info.owner, directoryKnown_ ? &directoryInfo_ : nullptr);
        found = scanned_.status(hostName, Links::Followed, info);
        listLink(hostName, trusted, trusted && found && kindOf(info) == PathKind::RegularFile);
        if (!trusted)
            return passOver(hostName, Reason::LinkByAnotherUser);
    }
    if (!found || kindOf(info) != PathKind::RegularFile)
        return passOver(hostName, Reason::NotRegularFile);
    entries.push_back(
        {std::move(hostName), info.size, info.modifiedSeconds,
         kOwnerBitsDecideForTheOwner && info.owner == user_ && (info.permissions & 0400) != 0});
}

void EntryLook::listLink(const std::string& hostName, bool trusted, bool offered) const {
    if (links_ == nullptr)
        return;
    const std::string hostPath = joinHostPath(hostDir_, hostName);
    std::string pointsTo;
    os().linkTarget(hostPath.c_str(), pointsTo);
    links_->push_back({hostPath, pointsTo, !trusted, offered});
}

// The names of one DOS name that `chosen` stands for, as passed over.
void addCaseTwins(NameOrder first, NameOrder end, const ListedName* chosen,
                  std::vector<PassedOverName>& twins) {
    for (auto twin = first; twin != end; ++twin) {
        if (*twin != chosen)
            twins.push_back(
                {(*twin)->hostName, PassedOverName::Reason::CaseTwin, chosen->hostName});
    }
}

} // namespace

DirectoryScan::DirectoryScan(const std::string& dosPattern, NameRule rule,
                             std::vector<PassedOverName>* passedOver,
                             std::vector<ScannedLink>* links) {
    std::string directory;
    std::string mask;
    splitDosPattern(dosPattern, directory, mask);
    std::string hostDir;
    if (!resolvePath(directory, hostDir))
        return;
    std::vector<std::string> names;
    if (!listDirectoryAsItComes(hostDir, names))
        return;
    hostDirectory_ = hostDir;
    const EntryLook look(hostDir, passedOver, links);
    const DosPattern pattern(mask);
    std::vector<ListedName> listed = withDosNames(names);
    const std::vector<ListedName*> order = inDosNameOrder(listed);
    // The names that another spelling stands for, where that spelling matches the pattern:
    // the scan never offers them, and a sysop who looks needs to know why. They are told
    // first, in byte order.
    std::vector<PassedOverName> twins;
    const std::size_t twinsAt = passedOver != nullptr ? passedOver->size() : 0;
    for (auto first = order.begin(); first != order.end();) {
        auto end = first + 1;
        while (end != order.end() && (*end)->dosName == (*first)->dosName)
            ++end;
        ListedName* const chosen = chosenOf(first, end);
        const Offer offer =
            offerOf(mask, pattern, chosen->dosName, chosen->hostName, rule, passedOver != nullptr);
        if (passedOver != nullptr && offer != Offer::NoMatch)
            addCaseTwins(first, end, chosen, twins);
        first = end;
        if (offer == Offer::Offered)
            look.take(chosen->hostName, entries_);
        else if (offer != Offer::NoMatch && passedOver != nullptr)
            passedOver->push_back({chosen->hostName, offer == Offer::NotDosName
                                                         ? PassedOverName::Reason::NotDosName
                                                         : PassedOverName::Reason::NotSendable});
    }
    if (passedOver != nullptr) {
        std::sort(twins.begin(), twins.end(),
                  [](const PassedOverName& a, const PassedOverName& b) { return a.name < b.name; });
        passedOver->insert(passedOver->begin() + static_cast<std::ptrdiff_t>(twinsAt),
                           twins.begin(), twins.end());
    }
}

bool DirectoryScan::next(DirectoryEntry& entry) {
    if (nextIndex_ >= entries_.size())
        return false;
    entry = std::move(entries_[nextIndex_++]); // each entry is given once
    return true;
}

} // namespace platform
