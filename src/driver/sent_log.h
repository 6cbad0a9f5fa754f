// The sent-file log: one text line per file that a run has sent, holding its name (of any
// length) and size.
// A later run skips every file whose name and size it finds there. The log is only ever
// appended to.
#pragma once

#include "config/boolean.h"
#include "platform/directory_scan.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace host {
class File;
}

namespace talven {

class SentLog {
  public:
    // The log at the DOS path `path`; nothing is opened yet. With `wholeLines` (long names
    // on) every line is read whole, whatever its length, so that a line naming a long file is
    // one entry; otherwise lines are read through the 128-byte line buffer they always were.
    explicit SentLog(std::string path, bool wholeLines = false);

    // sentLogContains: true when the log holds a line for this name and size. The answers
    // and console lines are those of reading the log afresh for every lookup, but the log is
    // read only once: into an index at the first lookup, which lines appended later join.
    // When something at the path cannot be read, every lookup tries again and prints
    // "Unable to open log file for matching against earlier files".
    Boolean contains(const std::string& name, std::int64_t size);

    // sentLogAppend: records the files, one line each, in one write, creating the log when
    // there is none, and makes the lines durable before the log is closed. A log whose last
    // byte is no line feed (a cut line, a Ctrl-Z) gets a line end first, so that no line can
    // run on from it. Prints "Unable to open log file for writing" once per file when the log
    // cannot be opened, and "Unable to write log file" once when a write, the flush or the
    // close fails after the open; the caller is not told, and the next run offers the files
    // that did not reach the log again.
    void append(const std::vector<host::DirectoryEntry>& files);

  private:
    enum class IndexState {
        Unread,  // read the log at the next lookup
        NoLog,   // nothing at the path: every file is new
        Indexed, // the index holds every line of the log
    };

    // Makes the index hold the log; false, after printing why, when it cannot be read.
    bool readIndex();
    void indexText(host::File& file);
    void recordAppended(const std::vector<host::DirectoryEntry>& files);
    void indexBlock(const char* bytes, std::size_t count, std::string& piece);
    void indexLine(const char* line, std::size_t length);

    std::string path_;
    std::size_t pieceLength_;
    IndexState state_ = IndexState::Unread;
    // Upper-case name, a blank and the size in decimal, for every line that gives both.
    std::unordered_set<std::string> entries_;
};

} // namespace talven
