#include "platform/file.h"

#include "platform/dos_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace host {

namespace {

constexpr int carriageReturn = '\r';
constexpr int controlZ = 0x1A;

const char* streamMode(FileMode mode) {
    switch (mode) {
    case FileMode::ReadText:
    case FileMode::ReadBinary:
        return "rb";
    case FileMode::AppendText:
    case FileMode::AppendBinary:
        return "ab";
    case FileMode::CreateBinary:
    case FileMode::CreateNewBinary:
        return "wb";
    }
    return "rb";
}

bool isTextMode(FileMode mode) {
    return mode == FileMode::ReadText || mode == FileMode::AppendText;
}

// O_EXCL makes the existence test and the creation one step: a file that appears in between
// is never overwritten.
std::FILE* createExclusively(const std::string& hostPath) {
    const int fd = ::open(hostPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr)
        ::close(fd);
    return stream;
}

// The host opens a directory for reading, where DOS finds no file.
bool isDirectory(std::FILE* stream) {
    struct stat info;
    return fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

File::~File() {
    close();
}

bool File::open(const std::string& dosPath, FileMode mode) {
    close();
    text_ = isTextMode(mode);
    textEnded_ = false;
    readFailed_ = false;
    writeFailed_ = false;
    std::string hostPath;
    if (!resolvePath(dosPath, hostPath))
        return false;
    if (mode == FileMode::CreateNewBinary)
        stream_ = createExclusively(hostPath);
    else
        stream_ = std::fopen(hostPath.c_str(), streamMode(mode));
    if (stream_ != nullptr && isDirectory(stream_)) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    return stream_ != nullptr;
}

int File::readByte() {
    if (stream_ == nullptr || textEnded_)
        return -1;
    int c = std::getc(stream_);
    if (text_) {
        while (c == carriageReturn)
            c = std::getc(stream_);
        if (c == controlZ) {
            textEnded_ = true;
            return -1;
        }
    }
    if (c == EOF) {
        if (std::ferror(stream_))
            readFailed_ = true;
        return -1;
    }
    return c;
}

std::size_t File::read(void* buffer, std::size_t count) {
    if (stream_ == nullptr)
        return 0;
    unsigned char* const bytes = static_cast<unsigned char*>(buffer);
    if (!text_) {
        const std::size_t got = std::fread(bytes, 1, count, stream_);
        if (got < count && std::ferror(stream_))
            readFailed_ = true;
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
    if (count > 0 && std::fwrite(bytes, 1, count, stream_) != count)
        writeFailed_ = true;
    return !writeFailed_;
}

bool File::write(const void* buffer, std::size_t count) {
    if (stream_ == nullptr)
        return false;
    const char* bytes = static_cast<const char*>(buffer);
    if (!text_)
        return writeBytes(bytes, count);
    const char* const end = bytes + count;
    while (bytes < end) {
        const char* lineEnd = bytes;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        if (!writeBytes(bytes, static_cast<std::size_t>(lineEnd - bytes)))
            return false;
        if (lineEnd == end)
            break;
        if (!writeBytes("\r\n", 2))
            return false;
        bytes = lineEnd + 1;
    }
    return true;
}

bool File::seek(std::int64_t offset) {
    if (stream_ == nullptr || text_ || offset < 0)
        return false;
    return fseeko(stream_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::int64_t File::position() const {
    if (stream_ == nullptr)
        return -1;
    return static_cast<std::int64_t>(ftello(stream_));
}

bool File::failed() const {
    return readFailed_ || writeFailed_;
}

bool File::close() {
    if (stream_ == nullptr)
        return !writeFailed_;
    // fclose reports a failed final flush (a full disk, a size limit) and a failed close(2).
    const bool flushed = std::fflush(stream_) == 0;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!flushed || !closed)
        writeFailed_ = true;
    return !writeFailed_;
}

bool createEmptyFile(const std::string& dosPath) {
    File file(dosPath, FileMode::CreateBinary);
    return file.isOpen() && file.close();
}

} // namespace host
