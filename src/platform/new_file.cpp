#include "platform/new_file.h"

#include "platform/dos_path.h"
#include "platform/existing_file.h"
#include "platform/host_constants.h"
#include "platform/host_fs.h"
#include "platform/os.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace platform {

namespace {

bool writeAndClose(int fd, const std::string& bytes) {
    const bool written = writeAll(fd, bytes);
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

Publication createExclusively(const std::string& target, const std::string& bytes) {
    const int fd =
        os().open(target.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? Publication::NameTaken : Publication::Failed;
    if (writeAndClose(fd, bytes))
        return Publication::Published;
    os().unlink(target.c_str());
    return Publication::Failed;
}

// The name is given in one step that refuses an existing target, so that nothing that
// appeared there since the open is ever overwritten. `renamed` tells that the temporary name
// is gone with it.
Publication giveName(const std::string& temporaryPath, const std::string& target,
                     const std::string& bytes, bool& renamed) {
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
        return createExclusively(target, bytes);
    return Publication::Failed;
}

// O_TMPFILE makes a file that no directory lists until it is linked. The link goes through
// /proc, which needs no privilege, or the descriptor itself, which may.
Publication linkUnnamed(int fd, const std::string& target, const std::string& bytes) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (os().linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return Publication::Published;
    if (errno == EEXIST)
        return Publication::NameTaken;
    if (os().linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0)
        return Publication::Published;
    if (errno == EEXIST)
        return Publication::NameTaken;
    return createExclusively(target, bytes);
}

bool startUnnamed(const std::string& target, NewFileDraft& draft) {
    // A file system without O_TMPFILE refuses it (EOPNOTSUPP, EISDIR): a named draft then.
    const std::string directory = hostDirectoryOf(target);
    draft.fd = os().open(directory.empty() ? "." : directory.c_str(),
                         O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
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
                             O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666);
        if (draft.fd >= 0 || errno != EEXIST)
            return draft.fd >= 0;
    }
    return false;
}

} // namespace

bool startNewFile(const std::string& target, NewFileDraft& draft) {
    draft = NewFileDraft();
    return startUnnamed(target, draft) || startNamed(target, draft);
}

Publication publishNewFile(NewFileDraft& draft, const std::string& target, const std::string& bytes,
                           Durability durability) {
    Publication outcome = Publication::Failed;
    bool renamed = false;
    if (writeAll(draft.fd, bytes) &&
        (durability == Durability::Later || os().fsync(draft.fd) == 0)) {
        outcome = draft.unnamed ? linkUnnamed(draft.fd, target, bytes)
                                : giveName(draft.temporaryPath, target, bytes, renamed);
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

Publication publishLinkOrCopy(const std::string& source, const std::string& target) {
    if (os().link(source.c_str(), target.c_str()) == 0)
        return Publication::Published;
    if (errno == EEXIST)
        return Publication::NameTaken;
    if (!linksUnsupported(errno) && errno != EXDEV)
        return Publication::Failed;
    const ExistingFile original(source, ExistingFile::Access::ReadOnly);
    std::string bytes;
    if (original.state() != ExistingFile::State::Regular || !original.read(bytes))
        return Publication::Failed;
    NewFileDraft draft;
    if (!startNewFile(target, draft))
        return Publication::Failed;
    return publishNewFile(draft, target, bytes, Durability::BeforeName);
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
