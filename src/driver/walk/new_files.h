// The directory walk: every file that matches the scan pattern and is not in the sent-file log
// joins a batch and goes out with it, and is recorded in the log once the batch's messages are
// on stable storage. The check walks the same way and only notes where each file would go.
#pragma once

#include "driver/run/status.h"
#include "driver/run/warnings.h"
#include "driver/settings/settings.h"
#include "driver/walk/delivery.h"
#include "driver/walk/file_batch.h"
#include "driver/walk/sent_log.h"
#include "platform/directory_scan.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace driver {

// Why the walk passes over a file that the scan offered.
enum class PassOverReason {
    InLog,             // the log holds its name with this size
    TooLongForSubject, // a long name that leaves no room in a subject: a warning, not an end
    TooLongForTic,     // a long name longer than a TIC's Lfile line holds (a hatch with no
                       // subject to write): a warning, not an end
    Unreadable,        // the run cannot read it, nor could a mailer of its user: a warning
    FileListing,       // the watched directory's FILES.BBS, which describes the files it hatches
    NotAdmitted,       // the outlet would not take it (a file that changed while it was read)
    StillChanging,     // modified within MIN_FILE_AGE: a later run takes it, with no warning
};

// What the walk does with each finished batch and with each file it passes over.
class BatchOutlet {
  public:
    virtual ~BatchOutlet() = default;
    // Fatal ends the walk.
    virtual Status send(const FileBatch& batch) = 0;
    // Whether the file may join a batch; an outlet that refuses one has warned why.
    virtual bool admit(const platform::DirectoryEntry&) { return true; }
    virtual void passOver(const platform::DirectoryEntry& entry, PassOverReason why) = 0;
};

// MIN_FILE_AGE's rule: true when a file last modified at `modifiedSeconds` (the host's
// seconds) is younger than `minFileAge`, so still being written; never with no age set. A time
// ahead of the clock is young until the clock has passed it by the age.
bool isStillChanging(std::int64_t modifiedSeconds, std::chrono::seconds minFileAge);

// Whoever may drop a file into the watched directory could link any file the run can read;
// a link made by another user is not sent, with a warning for each.
void warnOfLinksByOthers(const std::vector<platform::ScannedLink>& links, Warnings& warnings);

// The names the scan offers: long names too when LONG_NAMES is on.
platform::NameRule scanNameRule(const RunSettings& settings);

// Walks the scan once, putting the new files into batches (with the file list when the
// settings ask for it) and handing each batch to `outlet` when it is full and at the end.
Status walkNewFiles(const RunSettings& settings, platform::DirectoryScan& scan, SentLog& sentLog,
                    BatchOutlet& outlet, Warnings& warnings);

// The walk's commit points: each batch goes to every way of delivering the settings chose,
// and its files wait for the next commit point; one that fails to go out by every way is
// never recorded. A commit point comes every few batches, or early once the ways keep much
// in memory: each way writes what it kept, then everything is flushed and the files are
// recorded; files whose share could not be written are not.
class DeliveryOutlet : public BatchOutlet {
  public:
    // What the ways keep in memory; past this much a commit point comes early.
    static constexpr std::size_t kMostWaitingBytes = 8 * 1024 * 1024;

    // `ways` and `pending` outlive it.
    DeliveryOutlet(const std::vector<std::unique_ptr<Delivery>>& ways, PendingLog& pending);

    Status send(const FileBatch& batch) override;
    bool admit(const platform::DirectoryEntry& entry) override;
    void passOver(const platform::DirectoryEntry&, PassOverReason) override {}
    // A commit point; the walk's end is one too.
    Status commit();

  private:
    const std::vector<std::unique_ptr<Delivery>>& ways_;
    PendingLog& pending_;
};

} // namespace driver
