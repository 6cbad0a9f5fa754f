#include "platform/file.h"

#include "platform/dos_path.h"
#include "platform/new_file.h"
#include "platform/os.h"
#include "platform/path_resolver.h"
#include "platform/stat_facts.h"

#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr int kCarriageReturn = '\r';
constexpr int kControlZ = 0x1A;
// A message or a TIC: the bytes of a new file, held until its close, rarely need more room.
constexpr std::size_t kUsualNewFileBytes = 1024;

BufferedChannel::Use channelUse(FileMode mode) {
    switch (mode) {
    case FileMode::ReadText:
    case FileMode::ReadBinary:
        return BufferedChannel::Use::Read;
    // A text appended (a log's lines) goes to the file in one write of its own, never in
    // buffer-sized pieces, so that it is as nearly whole as the host can make it.
    case FileMode::AppendText:
        return BufferedChannel::Use::AppendUnbuffered;
    case FileMode::AppendBinary:
        return BufferedChannel::Use::Append;
    case FileMode::CreateBinary:
    case FileMode::CreateNewBinary:
        return BufferedChannel::Use::Write;
    }
    return BufferedChannel::Use::Read;
}

bool isTextMode(FileMode mode) {
    return mode == FileMode::ReadText || mode == FileMode::AppendText;
}

// The log and the rescan flag stand in directories others may write to: a link planted under
// their names must not lead a write (or a truncation) to another file. Links are refused for
// them, prepareOpened refuses a hard one and anything that is no regular file.
OpenRequest openRequest(FileMode mode) {
    OpenRequest request;
    switch (mode) {
    case FileMode::ReadText:
    case FileMode::ReadBinary:
        break;
    case FileMode::AppendText:
        request.links = Links::NotFollowed;
        request.use = OpenRequest::Use::Write;
        request.creation = OpenRequest::Creation::CreateIfMissing;
        request.append = true;
        break;
    case FileMode::AppendBinary:
        request.use = OpenRequest::Use::Write;
        request.creation = OpenRequest::Creation::CreateIfMissing;
        request.append = true;
        break;
    case FileMode::CreateBinary:
        request.links = Links::NotFollowed;
        request.use = OpenRequest::Use::Write;
        request.creation = OpenRequest::Creation::CreateIfMissing;
        break;
    case FileMode::CreateNewBinary: // opened by openNew, never through this request
        request.use = OpenRequest::Use::Write;
        request.creation = OpenRequest::Creation::CreateNew;
        break;
    }
    return request;
}

bool isOpenable(const FileStatus& info) {
    const PathKind kind = kindOf(info);
    return kind == PathKind::RegularFile || kind == PathKind::NullDevice;
}

// What a descriptor open on something other than a file to read or write stands on.
Failure unopenable(const FileStatus& info) {
    return kindOf(info) == PathKind::Directory ? Failure::IsDirectory : Failure::NotRegularFile;
}

// Makes the descriptor of a file just opened ready for use; None when it is.
Failure prepareOpened(int fd, FileMode mode) {
    FileStatus info;
    const HostStatus told = os().statusOf(fd, info);
    if (!told)
        return failureOf(told);
    if (!isOpenable(info))
        return unopenable(info);
    // A second name for the file is a hard link someone planted (where the host lets anyone
    // link a file he may not write): the run appends to, or empties, only a file of its own.
    const bool writesInPlace = mode == FileMode::AppendText || mode == FileMode::CreateBinary;
    if (writesInPlace && kindOf(info) == PathKind::RegularFile && info.links > 1)
        return Failure::NotRegularFile;
    if (mode == FileMode::CreateBinary && kindOf(info) == PathKind::RegularFile) {
        const HostStatus emptied = os().truncate(fd, 0);
        if (!emptied)
            return failureOf(emptied);
    }
    return failureOf(os().allowWaits(fd));
}

// The open itself never waits, so that a FIFO without a writer (or a reader) cannot hold it.
// What is not a file to be read or written is closed again at once; a file to be created is
// truncated only once it is known to be a regular one.
int openFile(const std::string& hostPath, FileMode mode, Failure& failure) {
    int fd = -1;
    const HostStatus opened = os().openFile(hostPath.c_str(), openRequest(mode), fd);
    if (!opened) {
        failure = failureOf(opened);
        return -1;
    }
    failure = prepareOpened(fd, mode);
    if (failure != Failure::None) {
        os().close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// A new file that was never closed is not known to be whole, so it is dropped.
File::~File() {
    dropNewFile(newFile_.draft);
    close();
}

bool File::open(const std::string& dosPath, FileMode mode) {
    close();
    text_ = isTextMode(mode);
    textEnded_ = false;
    readFailed_ = false;
    writeFailed_ = false;
    nameTaken_ = false;
    failure_ = Failure::None;
    if (openOnHost(dosPath, mode))
        return true;
    // A settled directory that the host says is gone is settled again, once.
    if (failure_ != Failure::NotFound || resolver_ == nullptr ||
        !resolver_->resettleDirectoryOf(dosPath))
        return false;
    failure_ = Failure::None;
    return openOnHost(dosPath, mode);
}

bool File::fail(Failure cause) {
    failure_ = cause;
    return false;
}

bool File::openOnHost(const std::string& dosPath, FileMode mode) {
    std::string hostPath;
    const bool mapped = resolver_ != nullptr ? resolver_->resolve(dosPath, hostPath)
                                             : resolvePath(dosPath, hostPath);
    if (!mapped)
        return fail(Failure::DriveNotMapped);
    if (mode == FileMode::CreateNewBinary)
        return openNew(hostPath);
    const int fd = openFile(hostPath, mode, failure_);
    if (fd < 0)
        return false;
    channel_.attach(fd, channelUse(mode));
    return true;
}

// The draft is started at once, so that a directory that takes no new file shows at the open,
// as it would for a file created in place. Something that stands at the path already shows at
// the close, which never replaces it.
bool File::openNew(const std::string& hostPath) {
    newFile_.bytes.clear();
    newFile_.bytes.reserve(kUsualNewFileBytes);
    newFile_.target = hostPath;
    const HostStatus started = startNewFile(hostPath, newFile_.draft);
    return started.ok() || fail(failureOf(started));
}

int File::readByte() {
    if (!channel_.isOpen() || textEnded_)
        return -1;
    int c = channel_.getByte();
    if (text_) {
        while (c == kCarriageReturn)
            c = channel_.getByte();
        if (c == kControlZ) {
            textEnded_ = true;
            return -1;
        }
    }
    if (c < 0) {
        if (channel_.readFailed())
            noteReadFailure();
        return -1;
    }
    return c;
}

std::size_t File::read(void* buffer, std::size_t count) {
    if (!channel_.isOpen())
        return 0;
    unsigned char* const bytes = static_cast<unsigned char*>(buffer);
    if (!text_) {
        const std::size_t got = channel_.read(bytes, count);
        if (got < count && channel_.readFailed())
            noteReadFailure();
        return got;
    }
    std::size_t got = 0;
    while (got < count) {
        const int c = readByte();
        if (c < 0)
            break;
        bytes[got++] = static_cast<unsigned char>(c);
    }
    return got;
}

bool File::writeBytes(const char* bytes, std::size_t count) {
    if (newFile_.draft.fd >= 0)
        newFile_.bytes.append(bytes, count);
    else if (count > 0 && !channel_.write(bytes, count))
        noteWriteFailure(failureOf(channel_.error()));
    return !writeFailed_;
}

// Text is turned into its CR LF form first and handed over in one piece, so that an appended
// text reaches the file in one write.
bool File::write(const void* buffer, std::size_t count) {
    if (!isOpen())
        return false;
    const char* bytes = static_cast<const char*>(buffer);
    if (!text_)
        return writeBytes(bytes, count);
    std::string dosText;
    dosText.reserve(count + count / 16);
    const char* const end = bytes + count;
    while (bytes < end) {
        const auto* const lineEnd = static_cast<const char*>(
            std::memchr(bytes, '\n', static_cast<std::size_t>(end - bytes)));
        if (lineEnd == nullptr) {
            dosText.append(bytes, end);
            break;
        }
        dosText.append(bytes, lineEnd);
        dosText += "\r\n";
        bytes = lineEnd + 1;
    }
    return writeBytes(dosText.data(), dosText.size());
}

bool File::seek(std::int64_t offset) {
    if (!channel_.isOpen() || text_ || offset < 0)
        return false;
    return channel_.seek(offset) || fail(failureOf(channel_.error()));
}

std::int64_t File::position() const {
    if (newFile_.draft.fd >= 0)
        return static_cast<std::int64_t>(newFile_.bytes.size());
    return channel_.position();
}

bool File::failed() const {
    return readFailed_ || writeFailed_;
}

void File::noteReadFailure() {
    readFailed_ = true;
    failure_ = failureOf(channel_.error());
}

// The first cause of a lost write is the one to tell; a later failure follows from it.
void File::noteWriteFailure(Failure cause) {
    if (!writeFailed_)
        failure_ = cause;
    writeFailed_ = true;
}

// A device such as the null device has nothing to make durable.
bool File::sync() {
    if (!channel_.isOpen()) {
        noteWriteFailure(Failure::Other);
    } else if (!channel_.flush()) {
        noteWriteFailure(failureOf(channel_.error()));
    } else {
        const HostStatus flushed = os().flush(channel_.fd());
        if (!flushed && !flushed.is(HostFault::Unsupported))
            noteWriteFailure(failureOf(flushed));
    }
    return !writeFailed_;
}

bool File::close() {
    if (newFile_.draft.fd >= 0)
        return closeNew();
    if (!channel_.isOpen())
        return !writeFailed_;
    // The close reports a failed final flush (a full disk, a size limit) and a failed close.
    if (!channel_.close())
        noteWriteFailure(failureOf(channel_.error()));
    return !writeFailed_;
}

bool File::closeNew() {
    if (writeFailed_) {
        dropNewFile(newFile_.draft);
        return false;
    }
    HostStatus why;
    const Publication outcome =
        publishNewFile(newFile_.draft, newFile_.target, newFile_.bytes, Durability::Later, &why);
    nameTaken_ = outcome == Publication::NameTaken;
    if (outcome == Publication::Published) {
        if (resolver_ != nullptr)
            resolver_->noteNewEntry(newFile_.target);
    } else {
        noteWriteFailure(nameTaken_ ? Failure::Other : failureOf(why));
    }
    newFile_ = NewFile();
    return !writeFailed_;
}

bool createEmptyFile(const std::string& dosPath) {
    File file(dosPath, FileMode::CreateBinary);
    return file.isOpen() && file.close();
}

} // namespace platform
