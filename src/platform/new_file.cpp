#include "platform/new_file.h"

#include "platform/dos_path.h"
#include "platform/existing_file.h"
#include "platform/host_constants.h"
#include "platform/host_fs.h"
#include "platform/os.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace platform {

namespace {

// Writes a new file's bytes to the descriptor: all of a text, or a copy read block by block.
using Filler = std::function<bool(int fd)>;

bool fillAndClose(int fd, const Filler& fill) {
    const bool written = fill(fd);
    const bool closed = os().close(fd) == 0;
    return written && closed;
}

// "Not supported" in either spelling: one value on Linux, two on some other hosts.
bool notSupported(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP; // NOLINT(misc-redundant-expression)
}

// The file systems that have no hard links (FAT, some network shares) say so with these.
bool linksUnsupported(int error) {
    return error == EPERM || notSupported(error) || error == EMLINK || error == ENOSYS;
}

Publication createExclusively(const std::string& target, const Filler& fill, unsigned mode = 0666) {
    const int fd = os().open(target.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC,
                             static_cast<mode_t>(mode));
    if (fd < 0)
        return errno == EEXIST ? Publication::NameTaken : Publication::Failed;
    if (fillAndClose(fd, fill))
        return Publication::Published;
    os().unlink(target.c_str());
    return Publication::Failed;
}

// The name is given in one step that refuses an existing target, so that nothing that
// appeared there since the open is ever overwritten. `renamed` tells that the temporary name
// is gone with it.
Publication giveName(const std::string& temporaryPath, const std::string& target,
                     const Filler& fill, unsigned mode, bool& renamed) {
    renamed = os().renameNoReplace(temporaryPath.c_str(), target.c_str()) == 0;
    if (renamed)
        return Publication::Published;
    if (errno == EEXIST)
        return Publication::NameTaken;
    if (errno != EINVAL && errno != ENOSYS && !notSupported(errno))
        return Publication::Failed;
    if (os().link(temporaryPath.c_str(), target.c_str()) == 0)
        return Publication::Published;
    if (errno == EEXIST)
        return Publication::NameTaken;
    if (linksUnsupported(errno))
        return createExclusively(target, fill, mode);
    return Publication::Failed;
}

// O_TMPFILE makes a file that no directory lists until it is linked. The link goes through
// /proc, which needs no privilege, or the descriptor itself, which may.
Publication linkUnnamed(int fd, const std::string& target, const Filler& fill, unsigned mode) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (os().linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return Publication::Published;
    if (errno == EEXIST)
        return Publication::NameTaken;
    if (os().linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0)
        return Publication::Published;
    if (errno == EEXIST)
        return Publication::NameTaken;
    return createExclusively(target, fill, mode);
}

bool startUnnamed(const std::string& target, NewFileDraft& draft) {
    // A file system without O_TMPFILE refuses it (EOPNOTSUPP, EISDIR): a named draft then.
    const std::string directory = hostDirectoryOf(target);
    draft.fd = os().open(directory.empty() ? "." : directory.c_str(),
                         O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(draft.mode));
    draft.unnamed = draft.fd >= 0;
    return draft.unnamed;
}

// Sixteen hex digits that no one can foresee, so that no one can plant a name before the
// file is made; O_EXCL|O_NOFOLLOW then refuses whatever stands there, a link included, and
// another name is drawn.
std::string unforeseeableSuffix() {
    static std::random_device source;
    const std::uint64_t value =
        (static_cast<std::uint64_t>(source()) << 32) ^ static_cast<std::uint64_t>(source());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

bool startNamed(const std::string& target, NewFileDraft& draft) {
    const std::string directory = hostDirectoryOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        draft.temporaryPath = joinHostPath(directory, kTemporaryPrefix + unforeseeableSuffix());
        draft.fd = os().open(draft.temporaryPath.c_str(),
                             O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC,
                             static_cast<mode_t>(draft.mode));
        if (draft.fd >= 0 || errno != EEXIST)
            return draft.fd >= 0;
    }
    return false;
}

} // namespace

bool startNewFile(const std::string& target, NewFileDraft& draft, unsigned mode) {
    draft = NewFileDraft();
    draft.mode = mode;
    return startUnnamed(target, draft) || startNamed(target, draft);
}

bool takeDirectoryOwnership(const NewFileDraft& draft, const std::string& target) {
    const std::string directory = hostDirectoryOf(target);
    FileStatus info;
    if (os().stat(directory.empty() ? "." : directory.c_str(), &info) != 0)
        return false;
    const UserId owner = os().userId() == 0 ? info.owner : kKeepOwner;
    os().fchown(draft.fd, owner, info.group);
    return true;
}

namespace {

Publication publishFilled(NewFileDraft& draft, const std::string& target, const Filler& fill,
                          Durability durability) {
    Publication outcome = Publication::Failed;
    bool renamed = false;
    if (fill(draft.fd) && (durability == Durability::Later || os().fsync(draft.fd) == 0)) {
        outcome = draft.unnamed ? linkUnnamed(draft.fd, target, fill, draft.mode)
                                : giveName(draft.temporaryPath, target, fill, draft.mode, renamed);
    }
    const bool closed = os().close(draft.fd) == 0;
    draft.fd = -1;
    if (!draft.unnamed && !renamed)
        os().unlink(draft.temporaryPath.c_str());
    // A close that fails may have lost what was written, so the name must not stand.
    if (outcome == Publication::Published && !closed) {
        os().unlink(target.c_str());
        outcome = Publication::Failed;
    }
    return outcome;
}

bool sameFile(const FileIdentity& identity, const FileStatus& info) {
    return info.device == identity.device && info.inode == identity.inode &&
           info.size == identity.size &&
           info.modifiedSeconds * 1000000000 + info.modifiedNanoseconds ==
               identity.modifiedNanoseconds;
}

// The hard link: of what a symbolic link points to, not of the link, where the host can say
// so; it names the very file that was judged, or it goes again.
Publication linkAlias(const std::string& source, const FileIdentity& identity,
                      const std::string& target) {
    int linked = os().linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOSYS)
        linked = os().link(source.c_str(), target.c_str());
    if (linked != 0)
        return errno == EEXIST ? Publication::NameTaken : Publication::Failed;
    FileStatus info;
    if (os().lstat(target.c_str(), &info) == 0 && sameFile(identity, info))
        return Publication::Published;
    os().unlink(target.c_str());
    return Publication::SourceChanged;
}

// The copy, block by block, of the file as it was judged: one that is another file now, or
// changes while it is copied, is not published.
Publication copyAlias(const std::string& source, const FileIdentity& identity,
                      const std::string& target) {
    const ExistingFile original(source, ExistingFile::Access::ReadOnly,
                                ExistingFile::Links::Followed);
    FileStatus before;
    if (original.state() != ExistingFile::State::Regular || !original.status(before))
        return Publication::Failed;
    if (!sameFile(identity, before))
        return Publication::SourceChanged;
    const Filler copy = [&](int fd) {
        FileStatus after;
        return original.readBlocks([fd](const char* bytes, std::size_t count) {
            return writeAll(fd, bytes, count);
        }) && original.status(after) &&
               sameFile(identity, after);
    };
    NewFileDraft draft;
    if (!startNewFile(target, draft))
        return Publication::Failed;
    const Publication outcome = publishFilled(draft, target, copy, Durability::BeforeName);
    FileStatus after;
    if (outcome == Publication::Failed && original.status(after) && !sameFile(identity, after))
        return Publication::SourceChanged;
    return outcome;
}

} // namespace

Publication publishNewFile(NewFileDraft& draft, const std::string& target, const std::string& bytes,
                           Durability durability) {
    return publishFilled(
        draft, target, [&bytes](int fd) { return writeAll(fd, bytes); }, durability);
}

Publication publishAlias(const std::string& source, const FileIdentity& identity,
                         const std::string& target) {
    const Publication linked = linkAlias(source, identity, target);
    if (linked != Publication::Failed || (!linksUnsupported(errno) && errno != EXDEV))
        return linked;
    return copyAlias(source, identity, target);
}

Publication createEmptyFileExclusively(const std::string& target) {
    return createExclusively(target, [](int) { return true; });
}

void dropNewFile(NewFileDraft& draft) {
    if (draft.fd < 0)
        return;
    os().close(draft.fd);
    if (!draft.unnamed)
        os().unlink(draft.temporaryPath.c_str());
    draft = NewFileDraft();
}

void removeLeftoverTemporaries(const std::string& dosDirectory) {
    std::string hostDirectory;
    std::vector<std::string> names;
    if (!resolvePath(dosDirectory, hostDirectory) || !listDirectory(hostDirectory, names))
        return;
    const std::string prefix = kTemporaryPrefix;
    for (const std::string& name : names) {
        if (name.compare(0, prefix.size(), prefix) == 0)
            os().unlink(joinHostPath(hostDirectory, name).c_str());
    }
}

} // namespace platform
