#include "platform/path_resolver.h"

#include "platform/dos_path.h"
#include "platform/host_fs.h"
#include "platform/os.h"
#include "text/ascii.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The directory part of a DOS path, as a key: ASCII upper case, every separator a `\`, and
// one `\` at the end.
// A leading `/` stays, since it makes a host path where a `\` names the current drive's root.
std::string directoryKey(const std::string& dosDirectory) {
    std::string key = text::upperAscii(dosDirectory);
    if (!key.empty())
        std::replace(key.begin() + 1, key.end(), '/', '\\');
    while (!key.empty() && key.back() == '\\')
        key.pop_back();
    return key + '\\';
}

// The length of the directory part of `C:\NETMAIL\18.MSG`, `C:\NETMAIL\`, with `18.MSG` put
// in `leaf`. 0 for a path without a directory part or with a last component that is no name
// (nothing, `.` or `..`).
std::size_t directoryPartOf(const std::string& dosPath, std::string& leaf) {
    const std::size_t separator = dosPath.find_last_of("\\/");
    if (separator == std::string::npos)
        return 0;
    leaf.assign(dosPath, separator + 1);
    if (leaf.empty() || leaf == "." || leaf == "..")
        return 0;
    return separator + 1;
}

// Splits `C:\NETMAIL\18.MSG` into the key of `C:\NETMAIL\` and `18.MSG`, as directoryPartOf
// does.
bool splitLast(const std::string& dosPath, std::string& key, std::string& leaf) {
    const std::size_t partLength = directoryPartOf(dosPath, leaf);
    if (partLength == 0)
        return false;
    key = directoryKey(dosPath.substr(0, partLength));
    return true;
}

// A bare drive (`D:`) or nothing names a current directory, which a trailing `\` would turn
// into a root: such directories are left to the ordinary lookup.
bool canBeSettled(const std::string& dosDirectory) {
    std::string trimmed = dosDirectory;
    while (!trimmed.empty() && isSeparator(trimmed.back()))
        trimmed.pop_back();
    const bool bareDrive = trimmed.size() == 2 && trimmed[1] == ':';
    const bool wasRoot = trimmed.size() < dosDirectory.size();
    return !(trimmed.empty() && !wasRoot) && !(bareDrive && !wasRoot);
}

bool present(const std::string& hostPath) {
    FileStatus info;
    return os().status(hostPath.c_str(), Links::NotFollowed, info).ok();
}

} // namespace

bool PathResolver::settleInto(const std::string& dosDirectory, Settled& settled) {
    std::string hostDirectory;
    std::vector<std::string> names;
    if (!resolvePath(dosDirectory, hostDirectory) || !isHostDirectory(hostDirectory) ||
        !listDirectory(hostDirectory, names))
        return false;
    settled.dosDirectory = dosDirectory;
    settled.hostDirectory = hostDirectory;
    for (std::string& name : names)
        settled.spellings[text::upperAscii(name)].push_back(std::move(name));
    return true;
}

// The spelling the ordinary lookup would find: the exact one when listed, else the first
// listed one that is still there.
std::string PathResolver::listedSpelling(Settled& settled, const std::string& leaf) {
    const auto found = settled.spellings.find(text::upperAscii(leaf));
    if (found == settled.spellings.end())
        return leaf;
    std::vector<std::string>& names = found->second;
    if (std::find(names.begin(), names.end(), leaf) != names.end())
        return leaf;
    while (!names.empty()) {
        if (present(joinHostPath(settled.hostDirectory, names.front())))
            return names.front();
        names.erase(names.begin());
    }
    return leaf;
}

void PathResolver::settle(const std::string& dosDirectory) {
    if (!canBeSettled(dosDirectory))
        return;
    const std::string key = directoryKey(dosDirectory);
    if (settled_.count(key) != 0)
        return;
    Settled settled;
    if (settleInto(dosDirectory, settled))
        settled_.emplace(key, std::move(settled));
}

// The paths of a run's messages share their directory part, text for text: the directory of
// the last one is found again without its key.
PathResolver::Settled* PathResolver::settledHolder(const std::string& dosPath, std::string& leaf) {
    const std::size_t partLength = directoryPartOf(dosPath, leaf);
    if (partLength == 0)
        return nullptr;
    if (lastSettled_ != nullptr && lastDirectoryPart_.size() == partLength &&
        dosPath.compare(0, partLength, lastDirectoryPart_) == 0)
        return lastSettled_;
    const auto found = settled_.find(directoryKey(dosPath.substr(0, partLength)));
    if (found == settled_.end())
        return nullptr;
    lastDirectoryPart_.assign(dosPath, 0, partLength);
    lastSettled_ = &found->second;
    return lastSettled_;
}

bool PathResolver::resolve(const std::string& dosPath, std::string& hostPath) {
    std::string leaf;
    if (Settled* const settled = settledHolder(dosPath, leaf)) {
        hostPath = joinHostPath(settled->hostDirectory, listedSpelling(*settled, leaf));
        return true;
    }
    return resolvePath(dosPath, hostPath);
}

void PathResolver::noteNewEntry(const std::string& hostPath) {
    const std::string name = hostNameOf(hostPath);
    for (auto& [key, settled] : settled_) {
        if (!isJoinedHostPath(hostPath, settled.hostDirectory, name))
            continue;
        std::vector<std::string>& names = settled.spellings[text::upperAscii(name)];
        const auto at = std::lower_bound(names.begin(), names.end(), name);
        if (at == names.end() || *at != name)
            names.insert(at, name);
    }
}

bool PathResolver::resettleDirectoryOf(const std::string& dosPath) {
    std::string key;
    std::string leaf;
    if (!splitLast(dosPath, key, leaf))
        return false;
    const auto found = settled_.find(key);
    if (found == settled_.end() || isHostDirectory(found->second.hostDirectory))
        return false;
    const std::string dosDirectory = found->second.dosDirectory;
    settled_.erase(found);
    lastSettled_ = nullptr;
    // Whether it is found again or not, the next try takes a fresh lookup.
    Settled settled;
    if (settleInto(dosDirectory, settled))
        settled_.emplace(key, std::move(settled));
    return true;
}

} // namespace platform
