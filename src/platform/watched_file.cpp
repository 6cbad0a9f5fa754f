/*
 * Opens a file for reading in steps that guard against the name changing meanwhile: judge the
 * entry at the path, open it, then check what was opened. On every outcome but Opened the caller's
 * `file` is left empty.
 */
#include "platform/watched_file.h"

#include "platform/host_fs.h"
#include "platform/os.h"
#include "platform/stat_facts.h"

namespace platform {

bool isTrustedLinkOwner(UserId linkOwner, const FileStatus* directory) {
    return linkOwner == 0 || linkOwner == os().userId() ||
           (directory != nullptr && linkOwner == directory->owner);
}

namespace {

WatchedOpen outcomeOf(ExistingFile::State state) {
    switch (state) {
    case ExistingFile::State::Regular:
        return WatchedOpen::Opened;
    case ExistingFile::State::Missing:
        return WatchedOpen::Missing;
    case ExistingFile::State::NotRegular:
        return WatchedOpen::NotRegular;
    default:
        return WatchedOpen::Failed;
    }
}

// The owner is compared too, because a host may give a removed entry's inode number to a new one.
bool sameEntry(const FileStatus& a, const FileStatus& b) {
    return a.type == b.type && a.device == b.device && a.inode == b.inode && a.owner == b.owner;
}

} // namespace

WatchedOpen openWatchedFile(const std::string& hostPath, Names names,
                            std::optional<ExistingFile>& file) {
    file.reset();
    FileStatus entry;
    if (!os().status(hostPath.c_str(), Links::NotFollowed, entry))
        return WatchedOpen::Missing;
    const bool isLink = entry.type == EntryType::SymbolicLink;
    if (isLink) {
        const std::string directory = hostDirectoryOf(hostPath);
        FileStatus directoryInfo;
        const bool directoryKnown =
            os().status(directory.empty() ? "." : directory.c_str(), Links::Followed, directoryInfo)
                .ok();
        // When the directory cannot be asked, only links owned by root or by the run's user pass.
        if (!isTrustedLinkOwner(entry.owner, directoryKnown ? &directoryInfo : nullptr))
            return WatchedOpen::LinkByAnotherUser;
    }
    // A name that was no link when judged is opened with links refused, so that a link put there
    // since is not followed unjudged.
    file.emplace(hostPath, ExistingFile::Access::ReadOnly,
                 isLink ? ExistingFile::Links::Followed : ExistingFile::Links::Refused);
    const WatchedOpen outcome = outcomeOf(file->state());
    if (outcome != WatchedOpen::Opened) {
        file.reset();
        return outcome;
    }
    // What was opened must be what was judged: the same link, or a file with one name.
    FileStatus now;
    // This must come after the open: asked earlier, it would miss a link replaced just before the
    // open.
    if (isLink &&
        (!os().status(hostPath.c_str(), Links::NotFollowed, now) || !sameEntry(now, entry))) {
        file.reset();
        return WatchedOpen::LinkByAnotherUser;
    }
    FileStatus opened;
    if (!file->status(opened)) {
        file.reset();
        return WatchedOpen::Failed;
    }
    // The count comes from the open file, not from the path, so it belongs to the file that will
    // be read. A count of 2 is refused under OneNameOnly; a file reached through an accepted link
    // is not held to this.
    if (!isLink && names == Names::OneNameOnly && opened.links > 1) {
        file.reset();
        return WatchedOpen::SecondName;
    }
    return WatchedOpen::Opened;
}

} // namespace platform
