#include "driver/file_echo/node_hatch.h"

#include "fido/outbound_layout.h"
#include "fido/tic_file.h"
#include "platform/existing_file.h"
#include "platform/host_fs.h"
#include "platform/new_file.h"
#include "platform/stat_facts.h"
#include "text/ascii.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace driver {

using platform::ExistingFile;

namespace {

// The alias of `longName` (aliasName), or the first of its variants that is no name in
// `taken` (upper case), which it joins.
std::string freeAlias(const std::string& longName, std::set<std::string>& taken) {
    for (unsigned variant = 0;; ++variant) {
        std::string alias = aliasName(longName, variant);
        if (taken.insert(text::upperAscii(alias)).second)
            return alias;
    }
}

// A flow file of any flavour, in any case.
bool isFlowFileName(const std::string& name) {
    const std::optional<fido::OutboundEntry> entry = fido::outboundEntry(name);
    return entry && entry->kind == fido::OutboundEntry::Kind::Flow;
}

// Adds the names of the files the flow file at `hostPath` lists (upper case) to `taken`.
void takeFlowNames(const std::string& hostPath, std::set<std::string>& taken) {
    const ExistingFile flow(hostPath, ExistingFile::Access::ReadOnly);
    std::string bytes;
    if (flow.state() != ExistingFile::State::Regular || !flow.read(bytes))
        return;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        taken.insert(text::upperAscii(platform::hostNameOf(fido::flowLine(line).path)));
        at = end + 1;
    }
}

} // namespace

namespace {

// A TIC as its node's writer has named it.
struct PlannedTic {
    const fido::TicFile& tic;
    std::string file; // the name it travels under: its own 8.3 name, or its alias
    std::string filePath;
    platform::FileIdentity identity;
    std::string aliasPath; // empty: the file travels under its own name
    std::string ticPath;
};

// The alias first (a hard link or a copy of the very file that was summed), then the TIC,
// each whole under its name; what was published goes into `written`.
Status publishTic(const PlannedTic& tic, const std::string& seenByLines, unsigned secretMode,
                  std::vector<std::string>& written) {
    if (!tic.aliasPath.empty()) {
        switch (platform::publishAlias(tic.filePath, tic.identity, tic.aliasPath)) {
        case platform::Publication::Published:
            written.push_back(tic.aliasPath);
            break;
        case platform::Publication::SourceChanged:
            return hatchedFileChanged(tic.filePath);
        default:
            return outboundWriteFailed();
        }
    }
    // A TIC with a password is no more readable than the configuration that holds it, and
    // belongs to the outbound's owner, so that the mailer can send it.
    const bool secret = !tic.tic.password.empty();
    platform::NewFileDraft draft;
    if (!platform::startNewFile(tic.ticPath, draft, secret ? secretMode : 0666))
        return outboundWriteFailed();
    if (secret && !platform::takeDirectoryOwnership(draft, tic.ticPath)) {
        platform::dropNewFile(draft);
        return outboundWriteFailed();
    }
    fido::TicFile named = tic.tic;
    named.file = tic.file;
    if (platform::publishNewFile(draft, tic.ticPath, fido::ticText(named, seenByLines)) !=
        platform::Publication::Published)
        return outboundWriteFailed();
    written.push_back(tic.ticPath);
    return Status::ok();
}

// The node's folder of aliases, made when the first one is needed. It must be a folder of its
// own: a link planted under its name could lead the aliases anywhere.
class AliasFolder {
  public:
    explicit AliasFolder(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    // The alias of `longName` there, or the first of its variants that no file there has
    // and no TIC of this commit took; empty when the folder cannot be made or listed.
    std::string aliasOf(const std::string& longName) {
        return enter() ? freeAlias(longName, names_) : std::string();
    }

  private:
    bool enter() {
        if (listed_)
            return true;
        // Another run may make it meanwhile: what counts is that a folder stands there then.
        if (platform::statFactsNoFollow(path_).kind == platform::PathKind::Missing)
            platform::makeDirectoryOfParentsOwner(path_);
        if (platform::statFactsNoFollow(path_).kind != platform::PathKind::Directory)
            return false;
        std::vector<std::string> listed;
        if (!platform::listDirectory(path_, listed))
            return false;
        for (const std::string& name : listed)
            names_.insert(text::upperAscii(name));
        listed_ = true;
        return true;
    }

    const std::string path_;
    bool listed_ = false;
    std::set<std::string> names_; // in the folder and given, upper case
};

} // namespace

std::set<std::string>* FolderNames::of(const std::string& directory, TicNames& names) {
    if (const auto known = folders_.find(directory); known != folders_.end())
        return &known->second.names;
    std::vector<std::string> listed;
    if (!platform::listDirectory(directory, listed))
        return nullptr;
    Folder folder;
    for (const std::string& name : listed)
        folder.names.insert(text::upperAscii(name));
    for (const std::string& name : listed) {
        if (isFlowFileName(name))
            takeFlowNames(platform::joinHostPath(directory, name), folder.names);
    }
    names.passBeyond(folder.names);
    folder.ticFormNames = ticFormNames(folder.names);
    return &folders_.emplace(directory, std::move(folder)).first->second.names;
}

std::size_t FolderNames::ticFormNamesFound(const std::string& directory) const {
    const auto known = folders_.find(directory);
    return known == folders_.end() ? 0 : known->second.ticFormNames;
}

Status addHatched(OutboundNode& node, const std::vector<WaitingTic>& tics, TicNames& names,
                  FolderNames& folders, const std::string& seenByLines) {
    const NodePlace& place = node.place();
    std::set<std::string>* const found = folders.of(place.directory, names);
    if (found == nullptr)
        return outboundWriteFailed();
    std::set<std::string>& taken = *found;
    // A name found there may still be ahead of the counter: each could cost one value more.
    if (Status status = names.reserve(tics.size() + folders.ticFormNamesFound(place.directory));
        status.isFatal())
        return status;
    // Each TIC's name, and its file's alias where it needs one; then the flow lines.
    std::vector<PlannedTic> planned;
    std::string flowLines;
    AliasFolder aliases(place.aliases);
    for (const WaitingTic& waiting : tics) {
        PlannedTic tic{waiting.tic, waiting.tic.file, waiting.filePath, waiting.identity, "", ""};
        if (waiting.needsAlias()) {
            tic.file = aliases.aliasOf(waiting.tic.longFile);
            if (tic.file.empty())
                return outboundWriteFailed();
            tic.aliasPath = platform::joinHostPath(aliases.path(), tic.file);
            flowLines += fido::kDeleteWhenSent + tic.aliasPath + "\r\n";
        } else {
            flowLines += waiting.filePath + "\r\n";
        }
        tic.ticPath = platform::joinHostPath(place.directory, names.next(taken));
        flowLines += fido::kDeleteWhenSent + tic.ticPath + "\r\n";
        planned.push_back(std::move(tic));
    }
    if (Status status = node.addFlowLines(flowLines); status.isFatal())
        return status;
    std::vector<std::string> written;
    for (const PlannedTic& tic : planned) {
        const Status status = publishTic(tic, seenByLines, node.setup().secretTicMode, written);
        if (!status.isFatal())
            continue;
        for (const std::string& path : written)
            platform::removeFile(path);
        node.undoFlowLines();
        return status;
    }
    return Status::ok();
}

} // namespace driver
