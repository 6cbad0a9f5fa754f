// The directory walk: every file that matches the scan pattern and is not in the sent-file log
// joins a batch and goes out with it, and is recorded in the log once the batch's messages are
// on stable storage. The check walks the same way and only notes where each file would go.
#pragma once

#include "driver/file_batch.h"
#include "driver/sent_log.h"
#include "driver/settings.h"
#include "driver/status.h"
#include "driver/warnings.h"
#include "platform/directory_scan.h"

namespace fido {
class FidoMessage;
} // namespace fido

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

// Whoever may drop a file into the watched directory could link any file the run can read;
// a link made by another user is not sent, with a warning for each.
void warnOfLinksByOthers(const std::vector<platform::ScannedLink>& links, Warnings& warnings);

// The names the scan offers: long names too when LONG_NAMES is on.
platform::NameRule scanNameRule(const RunSettings& settings);

// Walks the scan once, putting the new files into batches (with the file list when the
// settings ask for it) and handing each batch to `outlet` when it is full and at the end.
Status walkNewFiles(const RunSettings& settings, platform::DirectoryScan& scan, SentLog& sentLog,
                    BatchOutlet& outlet, Warnings& warnings);

// Finds the highest message number, walks the scan pattern once and writes every batch.
// Nothing is written when no file is new. A fatal error leaves behind what was written before
// it: messages, and log lines for the files of every batch whose messages were all written;
// the files of the batch being collected or written are not recorded, so the next run offers
// them again.
// `notAllRecorded` tells whether the log failed to record some file that went out.
// Its warnings go to `warnings` as they come.
Status sendNewFiles(const RunSettings& settings, fido::FidoMessage& message, Warnings& warnings,
                    bool& notAllRecorded);

} // namespace driver
