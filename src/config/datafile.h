// The configuration file as a sequence of lines: owns the file name, the open file and the
// error code that the readers built on it report through.
#pragma once

#include "config/boolean.h"
#include "config/error_codes.h"
#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace config {

class Datafile {
  public:
    // Per-lookup mode (keepOpen false) only checks that the file can be opened; keep-open mode
    // opens it here and holds it until destruction. `error` is kCannotOpen when the open fails
    // and kNoMemory when the name cannot be copied.
    Datafile(const char* fileName, Boolean keepOpen);
    virtual ~Datafile();
    Datafile(const Datafile&) = delete;
    Datafile& operator=(const Datafile&) = delete;

    const char* getFileName() const { return fileName.get(); }
    // Keeps a copy of `text` (null clears it); `error` becomes kNoMemory when no copy can be made.
    void setLabel(const char* text);
    // Null until a label has been set.
    const char* getLabel() const { return label.get(); }

    // kNoError, or the code of the last failure (config/error_codes.h).
    std::int16_t error = kNoError;

    // The codes by their old names here too, for code that spells them Datafile::kNotFound.
    static constexpr std::int16_t kCannotOpen = config::kCannotOpen;
    static constexpr std::int16_t kNoMemory = config::kNoMemory;
    static constexpr std::int16_t kNotFound = config::kNotFound;

  protected:
    // Opens the file for reading; false, with `error` kCannotOpen, when it cannot be opened.
    bool openFile();
    void closeFile();
    // Moves back to the first byte of the open file; false when that is not possible.
    bool rewindFile();

    // Reads the next line, LF included, into `line` and terminates it, but never more than
    // `capacity` - 1 characters: a longer line comes back in pieces. CR LF arrives as one LF;
    // any other byte, a lone CR and Ctrl-Z included, is data. Returns the number of
    // characters read, 0 at the end of the file.
    std::size_t readLine(char* line, std::size_t capacity);
    // True when the last readLine stopped at `capacity` with more of the same line to come.
    bool lineWasCut() const { return lineCut_; }

    std::unique_ptr<char[]> fileName;
    std::unique_ptr<char[]> label;
    Boolean isOpen;
    Boolean keepOpen;
    platform::File stream;

  private:
    int rawByte();
    void unread(int byte);
    int readChar();
    bool lineContinues();

    // Bytes read ahead, to see whether a CR starts a line end or a line goes on; the last one
    // pushed back is read first.
    int held_[2] = {};
    int heldCount_ = 0;
    bool lineCut_ = false;
};

} // namespace config

using config::Datafile;
