#include "driver/new_files.h"

#include "driver/batch_writer.h"
#include "driver/config_lookup.h"
#include "driver/file_batch.h"
#include "driver/message_numbering.h"
#include "driver/pending_log.h"
#include "driver/sent_log.h"
#include "platform/directory_scan.h"

namespace talven {

namespace {

// The steps of the walk, on the state that lives through it.
class Walk {
  public:
    Walk(FileBatch& batch, BatchWriter& writer, SentLog& sentLog, PendingLog& pending)
        : batch_(batch), writer_(writer), sentLog_(sentLog), pending_(pending) {}

    Status run(host::DirectoryScan& scan);

  private:
    Status takeFile(const host::DirectoryEntry& entry);
    Status sendBatch();

    FileBatch& batch_;
    BatchWriter& writer_;
    SentLog& sentLog_;
    PendingLog& pending_;
};

Status Walk::run(host::DirectoryScan& scan) {
    host::DirectoryEntry entry;
    bool found = scan.next(entry);
    if (!found)
        return Status::ok();
    if (Status status = batch_.start(); status.isFatal())
        return status;
    for (; found; found = scan.next(entry)) {
        if (sentLog_.contains(entry.name, entry.size))
            continue;
        if (Status status = takeFile(entry); status.isFatal())
            return status;
    }
    if (batch_.isEmpty())
        return Status::ok();
    return sendBatch();
}

// A file that does not fit the batch sends the batch out and starts the next one.
Status Walk::takeFile(const host::DirectoryEntry& entry) {
    if (batch_.isNameTooLong(entry.name))
        return Status::fatal("Too long pattern/file name. Try to shorten SCAN_DIR argument.");
    if (batch_.isFullFor(entry.name)) {
        if (Status status = sendBatch(); status.isFatal())
            return status;
        if (Status status = batch_.start(); status.isFatal())
            return status;
    }
    return batch_.add(entry.name, entry.size);
}

// The batch's files wait for the next commit point; one that fails to go out to every
// destination is never recorded.
Status Walk::sendBatch() {
    if (Status status = writer_.write(batch_); status.isFatal())
        return status;
    pending_.add(batch_.files());
    return pending_.isDue() ? pending_.commit() : Status::ok();
}

} // namespace

Status sendNewFiles(KeyedSnapshot& reader, const RunSettings& settings, FidoMessage& message) {
    const bool withMessages = !settings.messageDirectory.empty();
    const int highestNumber =
        withMessages ? highestMessageNumber(settings.messageSearchPattern) : 0;
    host::DirectoryScan scan(settings.scanPattern);
    const bool withFileList = lookUp(reader, "ADD_FILELIST").isYes();
    FileBatch batch(settings.scanDirectory, settings.letter, withFileList);
    BatchWriter writer(message, settings, highestNumber);
    SentLog sentLog(settings.logFile);
    std::vector<PendingLog::Written> written;
    if (withMessages)
        written.push_back({settings.messageDirectory, messageWriteFailed});
    if (!settings.outboundDirectory.empty())
        written.push_back({settings.outboundDirectory, outboundWriteFailed});
    PendingLog pending(sentLog, written);

    const Status walked = Walk(batch, writer, sentLog, pending).run(scan);
    // A fatal error still records the batches that went out before it.
    const Status committed = pending.commit();
    return walked.isFatal() ? walked : committed;
}

} // namespace talven
