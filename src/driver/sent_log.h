// The sent-file log: one text line per file that a run has sent, holding its name and size.
// A later run skips every file whose name and size it finds there. The log is only ever
// appended to.
#pragma once

#include "config/boolean.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace host {
class File;
}

namespace talven {

class SentLog {
  public:
    // The log at the DOS path `path`; nothing is opened yet.
    explicit SentLog(std::string path);

    // sentLogContains: true when the log holds a line for this name and size. The answers
    // and console lines are those of reading the log afresh for every lookup, but the log is
    // read only once: into an index at the first lookup, which lines appended later join.
    // When something at the path cannot be read, every lookup tries again and prints
    // "Unable to open log file for matching against earlier files".
    Boolean contains(const std::string& name, std::int64_t size);

    // sentLogAppend: records the file, creating the log when there is none. Prints "Unable to
    // open log file for writing" when the log cannot be opened; the caller is not told.
    void append(const std::string& name, std::int64_t size);

  private:
    enum class IndexState {
        Unread,       // read the log at the next lookup
        NoLog,        // nothing at the path: every file is new
        Complete,     // the log ends after a whole line: a line appended joins the index
        Unterminated, // the last line has no line end: a line appended runs on from it
        EndsAtCtrlZ,  // reading stops at a Ctrl-Z, so lines appended after it are never seen
    };

    // Makes the index hold the log; false, after printing why, when it cannot be read.
    bool readIndex();
    IndexState indexText(host::File& file);
    void indexLine(const std::string& line);

    std::string path_;
    IndexState state_ = IndexState::Unread;
    // Upper-case name, a blank and the size in decimal, for every line that gives both.
    std::unordered_set<std::string> entries_;
};

} // namespace talven
