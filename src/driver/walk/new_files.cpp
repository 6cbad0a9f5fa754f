#include "driver/walk/new_files.h"

#include "driver/settings/setting_table.h"
#include "fido/files_bbs.h"
#include "fido/tic_file.h"
#include "platform/dos_name.h"
#include "platform/host_fs.h"
#include "platform/process.h"
#include "platform/stat_facts.h"
#include "platform/stop_signal.h"
#include "text/ascii.h"

namespace driver {

namespace {

// The steps of the walk, on the state that lives through it.
class Walk {
  public:
    Walk(FileBatch& batch, SentLog& sentLog, BatchOutlet& outlet, Warnings& warnings, bool hatching,
         bool subjectWritten, std::chrono::seconds minFileAge)
        : batch_(batch), sentLog_(sentLog), outlet_(outlet), warnings_(warnings),
          hatching_(hatching), subjectWritten_(subjectWritten), minFileAge_(minFileAge) {}

    Status run(platform::DirectoryScan& scan);

  private:
    Status takeFile(const platform::DirectoryEntry& entry);
    Status addToBatch(const platform::DirectoryEntry& entry);
    bool isReadable(const platform::DirectoryScan& scan,
                    const platform::DirectoryEntry& entry) const;
    bool isStillBeingWritten(const platform::DirectoryScan& scan,
                             const platform::DirectoryEntry& entry) const;

    FileBatch& batch_;
    SentLog& sentLog_;
    BatchOutlet& outlet_;
    Warnings& warnings_;
    const bool hatching_;       // into a file echo, whose descriptions FILES.BBS holds
    const bool subjectWritten_; // false for a hatch with no stored record: TICs only
    const std::chrono::seconds minFileAge_;
};

Status Walk::run(platform::DirectoryScan& scan) {
    platform::DirectoryEntry entry;
    bool found = scan.next(entry);
    if (!found)
        return Status::ok();
    if (Status status = batch_.start(); status.isFatal())
        return status;
    for (; found; found = scan.next(entry)) {
        // A stop signal ends the walk between two files: the batches sent so far are
        // committed by the caller, the one being collected waits for the next run.
        if (platform::stopRequested())
            return stoppedBySignal();
        if (hatching_ && text::equalsIgnoringAsciiCase(entry.name, fido::kFileListingName)) {
            outlet_.passOver(entry, PassOverReason::FileListing);
            continue;
        }
        if (sentLog_.contains(entry.name, entry.size)) {
            outlet_.passOver(entry, PassOverReason::InLog);
            continue;
        }
        // A file that cannot be read would be recorded as sent and never arrive; it waits,
        // unrecorded, until it can be read.
        if (!entry.readableByItsOwner && !isReadable(scan, entry)) {
            outlet_.passOver(entry, PassOverReason::Unreadable);
            continue;
        }
        if (isStillBeingWritten(scan, entry)) {
            outlet_.passOver(entry, PassOverReason::StillChanging);
            continue;
        }
        if (!outlet_.admit(entry)) {
            outlet_.passOver(entry, PassOverReason::NotAdmitted);
            continue;
        }
        if (Status status = takeFile(entry); status.isFatal())
            return status;
    }
    if (batch_.isEmpty())
        return Status::ok();
    return outlet_.send(batch_);
}

// A file the run's user does not own with its read bit set is asked of the host; one that
// cannot be read is told of.
bool Walk::isReadable(const platform::DirectoryScan& scan,
                      const platform::DirectoryEntry& entry) const {
    const std::string hostPath = platform::joinHostPath(scan.hostDirectory(), entry.name);
    if (platform::isReadable(hostPath))
        return true;
    warnings_.warn("File " + hostPath + " not sent: it cannot be read");
    return false;
}

// A file that is being copied in (scp, rsync, an upload) would go out as it stands and then
// again once whole. Its time as the scan saw it, and again as it stands now, tells; one that
// can no longer be looked at waits too.
bool Walk::isStillBeingWritten(const platform::DirectoryScan& scan,
                               const platform::DirectoryEntry& entry) const {
    if (minFileAge_.count() == 0)
        return false;
    if (isStillChanging(entry.modifiedSeconds, minFileAge_))
        return true;
    const platform::StatFacts now =
        platform::statFacts(platform::joinHostPath(scan.hostDirectory(), entry.name));
    return now.kind == platform::PathKind::Missing || isStillChanging(now.modified, minFileAge_);
}

// A file that does not fit the batch sends the batch out and starts the next one. A long name
// that fits no subject is passed over, since the sysop chose to have long names offered; an
// 8.3 name that does not fit says that SCAN_DIR is too long for any file. Where no subject is
// written (a hatch with no stored record), a long name need only fit its TIC's Lfile line.
Status Walk::takeFile(const platform::DirectoryEntry& entry) {
    if (!subjectWritten_) {
        if (entry.name.size() <= fido::ticValueLimit("Lfile"))
            return addToBatch(entry);
        warnings_.warn("Skipped " + entry.name + ": too long for a TIC");
        outlet_.passOver(entry, PassOverReason::TooLongForTic);
        return Status::ok();
    }
    if (batch_.isNameTooLong(entry.name)) {
        if (platform::isDosName(entry.name))
            return Status::fatal("Too long pattern/file name. Try to shorten " +
                                 settingKey(Setting::ScanDir) + " argument.");
        warnings_.warn("Skipped " + entry.name + ": too long for a subject");
        outlet_.passOver(entry, PassOverReason::TooLongForSubject);
        return Status::ok();
    }
    return addToBatch(entry);
}

Status Walk::addToBatch(const platform::DirectoryEntry& entry) {
    if (batch_.isFullFor(entry.name)) {
        if (Status status = outlet_.send(batch_); status.isFatal())
            return status;
        if (Status status = batch_.start(); status.isFatal())
            return status;
    }
    return batch_.add(entry.name, entry.size);
}

} // namespace

bool isStillChanging(std::int64_t modifiedSeconds, std::chrono::seconds minFileAge) {
    return minFileAge.count() > 0 && platform::currentTime() - modifiedSeconds < minFileAge.count();
}

void warnOfLinksByOthers(const std::vector<platform::ScannedLink>& links, Warnings& warnings) {
    for (const platform::ScannedLink& link : links) {
        if (link.byAnotherUser)
            warnings.warn("Link " + link.hostPath + " not sent: made by another user");
    }
}

platform::NameRule scanNameRule(const RunSettings& settings) {
    return settings.longNames ? platform::NameRule::LongNamesToo : platform::NameRule::DosNames;
}

Status walkNewFiles(const RunSettings& settings, platform::DirectoryScan& scan, SentLog& sentLog,
                    BatchOutlet& outlet, Warnings& warnings) {
    FileBatch batch(subjectDirectory(settings), settings.letter, settings.withFileList);
    const bool hatching = !settings.fileArea.empty();
    const bool subjectWritten = !hatching || !settings.messageDirectory.empty();
    return Walk(batch, sentLog, outlet, warnings, hatching, subjectWritten, settings.minFileAge)
        .run(scan);
}

DeliveryOutlet::DeliveryOutlet(const std::vector<std::unique_ptr<Delivery>>& ways,
                               PendingLog& pending)
    : ways_(ways), pending_(pending) {}

Status DeliveryOutlet::send(const FileBatch& batch) {
    std::size_t waiting = 0;
    for (const std::unique_ptr<Delivery>& way : ways_) {
        if (Status status = way->take(batch); status.isFatal())
            return status;
        waiting += way->waitingBytes();
    }
    pending_.add(batch.files());
    return pending_.isDue() || waiting >= kMostWaitingBytes ? commit() : Status::ok();
}

bool DeliveryOutlet::admit(const platform::DirectoryEntry& entry) {
    for (const std::unique_ptr<Delivery>& way : ways_) {
        if (!way->admit(entry))
            return false;
    }
    return true;
}

Status DeliveryOutlet::commit() {
    for (const std::unique_ptr<Delivery>& way : ways_) {
        if (Status status = way->commit(); status.isFatal()) {
            pending_.discard();
            return status;
        }
    }
    bool recorded = false;
    Status status = pending_.commit(recorded);
    for (const std::unique_ptr<Delivery>& way : ways_) {
        if (Status after = way->afterRecorded(recorded); after.isFatal() && !status.isFatal())
            status = after;
    }
    return status;
}

} // namespace driver
