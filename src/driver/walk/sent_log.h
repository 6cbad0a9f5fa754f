// The sent-file log: one text line per file that a run has sent, holding its name (of any
// length) and size. A later run skips every file whose name and size it finds there. The log
// is only ever appended to, and only in the commit order that PendingLog keeps.
#pragma once

#include "config/boolean.h"
#include "driver/run/status.h"
#include "driver/run/warnings.h"
#include "driver/walk/key_set.h"
#include "platform/directory_scan.h"
#include "platform/storage_flush.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class File;
}

namespace driver {

class SentLog {
  public:
    // The log at the DOS path `path`; nothing is opened yet. With `wholeLines` (long names
    // on) every line is read whole, whatever its length, so that a line naming a long file is
    // one entry; otherwise lines are read through the 128-byte line buffer they always were.
    // What the log cannot do goes to `warnings`, which outlives it.
    SentLog(std::string path, Warnings& warnings, bool wholeLines = false);

    // sentLogContains: true when the log holds a line for this name and size. The answers
    // and warnings are those of reading the log afresh for every lookup, but the log is
    // read only once: into an index at the first lookup, which lines appended later join.
    // When something at the path cannot be read, every lookup tries again and warns
    // "Unable to open log file for matching against earlier files".
    Boolean contains(const std::string& name, std::int64_t size);

    // sentLogAppend: records the files, one line each, in one write, creating the log when
    // there is none, and makes the lines durable before the log is closed. A log whose last
    // byte is no line feed (a cut line, a Ctrl-Z) gets a line end first, so that no line can
    // run on from it. Warns "Unable to open log file for writing" once per file when the log
    // cannot be opened, and "Unable to write log file" once when a write, the flush or the
    // close fails after the open; the caller is not told, and the next run offers the files
    // that did not reach the log again.
    // True when every line reached the log.
    bool append(const std::vector<platform::DirectoryEntry>& files);

    // True once an append has failed: some file the run sent is not recorded, and the next
    // run offers it again.
    bool failedToRecord() const { return failedToRecord_; }

  private:
    enum class IndexState {
        Unread,  // read the log at the next lookup
        NoLog,   // nothing at the path: every file is new
        Indexed, // the index holds every line of the log
    };

    // Makes the index hold the log; false, after warning why, when it cannot be read.
    bool readIndex();
    void indexText(platform::File& file);
    void recordAppended(const std::vector<platform::DirectoryEntry>& files);
    void indexBlock(const char* bytes, std::size_t count, std::string& piece);
    void indexLine(const char* line, std::size_t length);

    std::string path_;
    std::size_t pieceLength_;
    IndexState state_ = IndexState::Unread;
    bool failedToRecord_ = false;
    Warnings& warnings_;
    // Upper-case name, a blank and the size in decimal, for every line that gives both.
    KeySet entries_;
    std::string key_; // the key being looked up or added, whose room lasts the run
};

// A run commits at least this often, so that a run stopped late loses little work.
constexpr std::size_t kCommitEvery = 1000;

// The commit order of a run: a file enters the sent-file log only once every message that
// attaches it is complete on stable storage, as a stored message or in an outbound packet and
// flow file. The files of written batches wait here; at each commit point the messages are
// flushed first and the files recorded after, so that neither a crash nor a full disk can leave
// a file recorded as sent whose message is gone.
class PendingLog {
  public:
    // A directory the batches are written into, and the line that ends the run when what was
    // written there cannot be made durable.
    struct Written {
        std::string directory;
        Status (*failure)();
    };

    // Made before the first message is written into the directories (the message directory,
    // the outbound, or both); `log` outlives it.
    PendingLog(SentLog& log, const std::vector<Written>& directories);

    // The files of a batch whose messages have all been written.
    void add(const std::vector<platform::DirectoryEntry>& files);
    bool isDue() const { return files_.size() >= kCommitEvery; }

    // Flushes the messages written so far to stable storage, then records the waiting files in
    // the log. Fatal when the messages cannot be flushed: their files are then not recorded,
    // and the next run offers them again. `recorded` tells whether the files reached the log.
    Status commit(bool& recorded);
    // Forgets the waiting files: their batches did not all go out, so the next run offers them
    // again.
    void discard() { files_.clear(); }

  private:
    SentLog& log_;
    // One for each directory's file system, with its failure.
    std::vector<std::pair<std::unique_ptr<platform::StorageFlush>, Status (*)()>> messages_;
    std::vector<platform::DirectoryEntry> files_;
};

} // namespace driver
