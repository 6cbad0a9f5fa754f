// The commit order of a run: a file enters the sent-file log only once every message that
// attaches it is complete on stable storage, as a stored message or in an outbound packet and
// flow file. The files of written batches wait here; at each commit point the messages are
// flushed first and the files recorded after, so that neither a crash nor a full disk can leave
// a file recorded as sent whose message is gone.
#pragma once

#include "driver/sent_log.h"
#include "driver/status.h"
#include "platform/directory_scan.h"
#include "platform/storage_flush.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace talven {

// A run commits at least this often, so that a run stopped late loses little work.
constexpr std::size_t kCommitEvery = 1000;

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
    void add(const std::vector<host::DirectoryEntry>& files);
    bool isDue() const { return files_.size() >= kCommitEvery; }

    // Flushes the messages written so far to stable storage, then records the waiting files in
    // the log. Fatal when the messages cannot be flushed: their files are then not recorded,
    // and the next run offers them again.
    Status commit();
    // Forgets the waiting files: their batches did not all go out, so the next run offers them
    // again.
    void discard() { files_.clear(); }

  private:
    SentLog& log_;
    // One for each directory's file system, with its failure.
    std::vector<std::pair<std::unique_ptr<host::StorageFlush>, Status (*)()>> messages_;
    std::vector<host::DirectoryEntry> files_;
};

} // namespace talven
