#include "platform/new_file.h"

#include "platform/dos_path.h"
#include "platform/existing_file.h"
#include "platform/host_fs.h"
#include "platform/os.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace platform {

namespace {

// Writes a new file's bytes to the descriptor: all of a text, or a copy read block by block.
// It tells what failed.
using Filler = std::function<HostStatus(int fd)>;

HostStatus fillAndClose(int fd, const Filler& fill) {
    const HostStatus written = fill(fd);
    const HostStatus closed = os().close(fd);
    return written ? closed : written;
}

OpenRequest newFileRequest(unsigned mode) {
    OpenRequest request;
    request.use = OpenRequest::Use::Write;
    request.creation = OpenRequest::Creation::CreateNew;
    request.mode = mode;
    return request;
}

// What is published, and why not where nothing is.
struct Result {
    Publication publication;
    HostStatus why;
};

Result published() {
    return {Publication::Published, HostStatus::success()};
}

// A name that something holds is taken; any other failure publishes nothing.
Result refused(const HostStatus& status) {
    return {status.is(HostFault::Exists) ? Publication::NameTaken : Publication::Failed, status};
}

Result createExclusively(const std::string& target, const Filler& fill, unsigned mode = 0666) {
    int fd = -1;
    const HostStatus opened = os().openFile(target.c_str(), newFileRequest(mode), fd);
    if (!opened)
        return refused(opened);
    const HostStatus filled = fillAndClose(fd, fill);
    if (filled)
        return published();
    os().remove(target.c_str());
    return {Publication::Failed, filled};
}

// The name is given in one step that refuses an existing target, so that nothing that
// appeared there since the open is ever overwritten. `renamed` tells that the temporary name
// is gone with it.
Result giveName(const std::string& temporaryPath, const std::string& target, const Filler& fill,
                unsigned mode, bool& renamed) {
    const HostStatus moved = os().renameNoReplace(temporaryPath.c_str(), target.c_str());
    renamed = moved.ok();
    if (moved || !moved.is(HostFault::Unsupported))
        return moved ? published() : refused(moved);
    const HostStatus linked = os().link(temporaryPath.c_str(), target.c_str(), Links::NotFollowed);
    if (linked)
        return published();
    if (linked.is(HostFault::Unsupported))
        return createExclusively(target, fill, mode);
    return refused(linked);
}

Result linkUnnamed(int fd, const std::string& target, const Filler& fill, unsigned mode) {
    const HostStatus linked = os().linkUnnamed(fd, target.c_str());
    if (linked)
        return published();
    if (linked.is(HostFault::Exists))
        return refused(linked);
    return createExclusively(target, fill, mode);
}

// A file system without unnamed files refuses one: a named draft then.
HostStatus startUnnamed(const std::string& target, NewFileDraft& draft) {
    const std::string directory = hostDirectoryOf(target);
    const HostStatus made =
        os().createUnnamed(directory.empty() ? "." : directory.c_str(), draft.mode, draft.fd);
    draft.unnamed = made.ok();
    return made;
}

// Sixteen hex digits that no one can foresee, so that no one can plant a name before the
// file is made; the exclusive create then refuses whatever stands there, a link included,
// and another name is drawn.
std::string unforeseeableSuffix() {
    const std::uint64_t value = os().unforeseeableNumber();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

HostStatus startNamed(const std::string& target, NewFileDraft& draft) {
    const std::string directory = hostDirectoryOf(target);
    HostStatus opened;
    for (int attempt = 0; attempt < 100; ++attempt) {
        draft.temporaryPath = joinHostPath(directory, kTemporaryPrefix + unforeseeableSuffix());
        opened = os().openFile(draft.temporaryPath.c_str(), newFileRequest(draft.mode), draft.fd);
        if (!opened.is(HostFault::Exists))
            return opened;
    }
    return opened;
}

} // namespace

HostStatus startNewFile(const std::string& target, NewFileDraft& draft, unsigned mode) {
    draft = NewFileDraft();
    draft.mode = mode;
    const HostStatus unnamed = startUnnamed(target, draft);
    return unnamed ? unnamed : startNamed(target, draft);
}

bool takeDirectoryOwnership(const NewFileDraft& draft, const std::string& target) {
    const std::string directory = hostDirectoryOf(target);
    FileStatus info;
    if (!os().status(directory.empty() ? "." : directory.c_str(), Links::Followed, info))
        return false;
    const UserId owner = os().userId() == 0 ? info.owner : kKeepOwner;
    os().setOwner(draft.fd, owner, info.group);
    return true;
}

namespace {

Result publishFilled(NewFileDraft& draft, const std::string& target, const Filler& fill,
                     Durability durability) {
    Result outcome{Publication::Failed, HostStatus()};
    bool renamed = false;
    outcome.why = fill(draft.fd);
    if (outcome.why && durability == Durability::BeforeName)
        outcome.why = os().flush(draft.fd);
    if (outcome.why) {
        outcome = draft.unnamed ? linkUnnamed(draft.fd, target, fill, draft.mode)
                                : giveName(draft.temporaryPath, target, fill, draft.mode, renamed);
    }
    const HostStatus closed = os().close(draft.fd);
    draft.fd = -1;
    if (!draft.unnamed && !renamed)
        os().remove(draft.temporaryPath.c_str());
    // A close that fails may have lost what was written, so the name must not stand.
    if (outcome.publication == Publication::Published && !closed) {
        os().remove(target.c_str());
        outcome = {Publication::Failed, closed};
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
Result linkAlias(const std::string& source, const FileIdentity& identity,
                 const std::string& target) {
    const HostStatus linked = os().link(source.c_str(), target.c_str(), Links::Followed);
    if (!linked)
        return refused(linked);
    FileStatus info;
    if (os().status(target.c_str(), Links::NotFollowed, info) && sameFile(identity, info))
        return published();
    os().remove(target.c_str());
    return {Publication::SourceChanged, HostStatus()};
}

// What a copy that went wrong without a host call to blame tells.
HostStatus copyFailed() {
    return HostStatus::failure(HostFault::IoError);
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
        HostStatus written;
        FileStatus after;
        const bool copied = original.readBlocks([&](const char* bytes, std::size_t count) {
            written = writeAll(fd, bytes, count);
            return written.ok();
        });
        if (!written)
            return written;
        return copied && original.status(after) && sameFile(identity, after) ? HostStatus()
                                                                             : copyFailed();
    };
    NewFileDraft draft;
    if (!startNewFile(target, draft))
        return Publication::Failed;
    const Publication outcome =
        publishFilled(draft, target, copy, Durability::BeforeName).publication;
    FileStatus after;
    if (outcome == Publication::Failed && original.status(after) && !sameFile(identity, after))
        return Publication::SourceChanged;
    return outcome;
}

} // namespace

Publication publishNewFile(NewFileDraft& draft, const std::string& target, const std::string& bytes,
                           Durability durability, HostStatus* why) {
    const Result outcome = publishFilled(
        draft, target, [&bytes](int fd) { return writeAll(fd, bytes); }, durability);
    if (why != nullptr)
        *why = outcome.why;
    return outcome.publication;
}

// Where the host cannot link the two (another file system, a file another user owns), a copy.
Publication publishAlias(const std::string& source, const FileIdentity& identity,
                         const std::string& target) {
    const Result linked = linkAlias(source, identity, target);
    if (linked.publication != Publication::Failed ||
        (!linked.why.is(HostFault::Unsupported) && !linked.why.is(HostFault::CrossDevice)))
        return linked.publication;
    return copyAlias(source, identity, target);
}

Publication createEmptyFileExclusively(const std::string& target) {
    return createExclusively(target, [](int) { return HostStatus(); }).publication;
}

void dropNewFile(NewFileDraft& draft) {
    if (draft.fd < 0)
        return;
    os().close(draft.fd);
    if (!draft.unnamed)
        os().remove(draft.temporaryPath.c_str());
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
            os().remove(joinHostPath(hostDirectory, name).c_str());
    }
}

} // namespace platform
