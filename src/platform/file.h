// Buffered files on DOS paths, in DOS text mode or binary mode. The handle closes itself.
// Only regular files open, and the null device (so that /dev/null reads as an empty file and
// takes what is written): a FIFO, a socket, a directory or another device at a path counts as
// a file that cannot be opened, so that no open blocks and no read runs on forever.
#pragma once

#include "platform/buffered_channel.h"
#include "platform/failure.h"
#include "platform/new_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class FileMode {
    ReadText,     // read; CR bytes dropped, Ctrl-Z ends the file
    ReadBinary,   // read bytes unchanged
    AppendText,   // append, creating the file; LF written as CR LF, each write in one piece;
                  // never through a symbolic link
    AppendBinary, // append bytes unchanged, creating the file
    CreateBinary, // create or truncate, bytes unchanged; never through a symbolic link
    // Create exclusively: fails when anything exists at the path, at the latest at the
    // close. The bytes are held until the close, which writes them to a file beside the path
    // that no directory lists yet (or that stands under a temporary name) and then gives it
    // its name without replacing anything, so the file appears whole or not at all. A file
    // dropped without a close is not published. For small files (a stored message).
    CreateNewBinary
};

class PathResolver;

class File {
  public:
    File() = default;
    // A file whose paths `resolver` (which outlives it) resolves, and learns the new files of.
    explicit File(PathResolver* resolver) : resolver_(resolver) {}
    File(const std::string& dosPath, FileMode mode) { open(dosPath, mode); }
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens the DOS path; closes any file held before. New files get mode 0666 less the umask.
    bool open(const std::string& dosPath, FileMode mode);
    bool isOpen() const { return channel_.isOpen() || newFile_.draft.fd >= 0; }

    // The next byte, or -1 at the end of the file (a Ctrl-Z in text mode) or on a read error.
    int readByte();
    // Reads up to `count` bytes; returns how many were read.
    std::size_t read(void* buffer, std::size_t count);
    // Writes all `count` bytes (text mode: each LF as CR LF); false when any could not be.
    bool write(const void* buffer, std::size_t count);
    bool write(const std::string& text) { return write(text.data(), text.size()); }

    // Binary mode only: moves to `offset` from the start; position of the next byte (-1 when
    // not open).
    bool seek(std::int64_t offset);
    std::int64_t position() const;

    // True once a read or write has failed, until the next open.
    bool failed() const;
    // Why the open, a read, a write, a seek, a sync or the close failed (the first lost write
    // where several were); None when nothing has failed since the open.
    Failure failure() const { return failure_; }
    // Text mode: true once reading has stopped at a Ctrl-Z, which hides whatever follows it.
    bool endedAtControlZ() const { return textEnded_; }
    // Text mode: reading goes on after the Ctrl-Z that stopped it.
    void resumeAfterControlZ() { textEnded_ = false; }
    // Makes what has been written so far durable on the file's storage (fsync); false when
    // it cannot be, or an earlier write failed.
    bool sync();
    // Flushes and closes; false when buffered data could not be written or an earlier write
    // failed, so that a caller who checks only here still learns of a lost write. Closing a
    // file that is not open succeeds unless the file's last write failed.
    bool close();
    // CreateNewBinary: true when the last close failed because something appeared at the path
    // after the open; that file is left as it is.
    bool nameWasTaken() const { return nameTaken_; }

  private:
    // What a CreateNewBinary file holds until its close.
    struct NewFile {
        NewFileDraft draft;
        std::string target;
        std::string bytes;
    };

    bool openOnHost(const std::string& dosPath, FileMode mode);
    // Notes the cause and returns false.
    bool fail(Failure cause);
    bool openNew(const std::string& hostPath);
    bool closeNew();
    bool writeBytes(const char* bytes, std::size_t count);
    void noteReadFailure();
    void noteWriteFailure(Failure cause);

    PathResolver* resolver_ = nullptr; // none: the ordinary lookup
    BufferedChannel channel_;
    NewFile newFile_;
    bool nameTaken_ = false;
    bool text_ = false;
    bool textEnded_ = false;
    bool readFailed_ = false;
    bool writeFailed_ = false;
    Failure failure_ = Failure::None;
};

// Creates the file at the DOS path, or truncates it to 0 bytes, and closes it at once.
bool createEmptyFile(const std::string& dosPath);

} // namespace platform
