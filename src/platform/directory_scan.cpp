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
#include <map>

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

// Host names that differ only in case have one DOS name between them; the one a path lookup
// would find stands for it (the upper-case spelling, else the first in byte order), in
// whatever order the names come.
std::map<std::string, std::string> entriesByDosName(const std::vector<std::string>& names) {
    std::map<std::string, std::string> chosen;
    for (const std::string& name : names) {
        std::string dosName = text::upperAscii(name);
        auto inserted = chosen.emplace(std::move(dosName), name);
        std::string& taken = inserted.first->second;
        if (!inserted.second && taken != inserted.first->first &&
            (name == inserted.first->first || name < taken))
            taken = name;
    }
    return chosen;
}

// Whether the name matches the mask, and if so whether the scan may offer it.
enum class Offer { NoMatch, Offered, NotDosName, NotSendable };

Offer offerOf(const std::string& mask, const std::string& dosName, const std::string& hostName,
              NameRule rule, bool listingPassedOver) {
    if (isDosName(dosName))
        return matchesDosPattern(mask, dosName) ? Offer::Offered : Offer::NoMatch;
    if (rule == NameRule::DosNames && !listingPassedOver)
        return Offer::NoMatch;
    if (!matchesLongPattern(mask, hostName))
        return Offer::NoMatch;
    if (!isSendableName(hostName))
        return Offer::NotSendable;
    return rule == NameRule::LongNamesToo ? Offer::Offered : Offer::NotDosName;
}

// The names that another spelling stands for, where that spelling matches the pattern: the
// scan never offers them, and a sysop who looks needs to know why. They are told in byte order.
void listCaseTwins(const std::vector<std::string>& names,
                   const std::map<std::string, std::string>& chosen, const std::string& mask,
                   NameRule rule, std::vector<PassedOverName>& passedOver) {
    if (names.size() == chosen.size())
        return;
    std::vector<PassedOverName> twins;
    for (const std::string& name : names) {
        const std::string dosName = text::upperAscii(name);
        const std::string& taken = chosen.at(dosName);
        if (taken != name && offerOf(mask, dosName, taken, rule, true) != Offer::NoMatch)
            twins.push_back({name, PassedOverName::Reason::CaseTwin, taken});
    }
    std::sort(twins.begin(), twins.end(),
              [](const PassedOverName& a, const PassedOverName& b) { return a.name < b.name; });
    passedOver.insert(passedOver.end(), twins.begin(), twins.end());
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
    FileStatus directoryInfo;
    const bool directoryKnown = os().status(hostDir.c_str(), Links::Followed, directoryInfo).ok();
    const UserId user = os().userId();
    using Reason = PassedOverName::Reason;
    const ScannedDirectory scanned(hostDir);
    const std::map<std::string, std::string> chosen = entriesByDosName(names);
    if (passedOver != nullptr)
        listCaseTwins(names, chosen, mask, rule, *passedOver);
    // The map is ordered by DOS name, which is the order the walk must have.
    for (const auto& [dosName, hostName] : chosen) {
        const Offer offer = offerOf(mask, dosName, hostName, rule, passedOver != nullptr);
        if (offer == Offer::NoMatch)
            continue;
        if (offer != Offer::Offered) {
            if (passedOver != nullptr)
                passedOver->push_back({hostName, offer == Offer::NotDosName ? Reason::NotDosName
                                                                            : Reason::NotSendable});
            continue;
        }
        // One look at what stands there; a second, at the target, only for a link.
        FileStatus info;
        bool found = scanned.status(hostName, Links::NotFollowed, info);
        if (found && info.type == EntryType::SymbolicLink) {
            const bool trusted =
                isTrustedLinkOwner(info.owner, directoryKnown ? &directoryInfo : nullptr);
            found = scanned.status(hostName, Links::Followed, info);
            if (links != nullptr) {
                const std::string hostPath = joinHostPath(hostDir, hostName);
                std::string pointsTo;
                os().linkTarget(hostPath.c_str(), pointsTo);
                links->push_back({hostPath, pointsTo, !trusted,
                                  trusted && found && kindOf(info) == PathKind::RegularFile});
            }
            if (!trusted) {
                if (passedOver != nullptr)
                    passedOver->push_back({hostName, Reason::LinkByAnotherUser});
                continue;
            }
        }
        if (!found || kindOf(info) != PathKind::RegularFile) {
            if (passedOver != nullptr)
                passedOver->push_back({hostName, Reason::NotRegularFile});
            continue;
        }
        entries_.push_back(
            {hostName, info.size, info.modifiedSeconds,
             kOwnerBitsDecideForTheOwner && info.owner == user && (info.permissions & 0400) != 0});
    }
}

bool DirectoryScan::next(DirectoryEntry& entry) {
    if (nextIndex_ >= entries_.size())
        return false;
    entry = entries_[nextIndex_++];
    return true;
}

} // namespace platform
