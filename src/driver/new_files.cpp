#include "driver/new_files.h"

#include "driver/batch_writer.h"
#include "driver/config_lookup.h"
#include "driver/file_batch.h"
#include "driver/message_numbering.h"
#include "driver/sent_log.h"
#include "platform/directory_scan.h"

namespace talven {

namespace {

// A file that does not fit the batch sends the batch out and starts the next one.
Status takeFile(const host::DirectoryEntry& entry, FileBatch& batch, BatchWriter& writer,
                SentLog& sentLog) {
    if (batch.isNameTooLong(entry.name))
        return Status::fatal("Too long pattern/file name. Try to shorten SCAN_DIR argument.");
    if (batch.isFullFor(entry.name)) {
        if (Status status = writer.write(batch); status.isFatal())
            return status;
        if (Status status = batch.start(); status.isFatal())
            return status;
    }
    if (Status status = batch.add(entry.name, entry.size); status.isFatal())
        return status;
    sentLog.append(entry.name, entry.size);
    return Status::ok();
}

} // namespace

Status sendNewFiles(Symbvar& reader, const RunSettings& settings, FidoMessage& message) {
    int highestNumber = 0;
    if (Status status = highestMessageNumber(settings.messageSearchPattern, highestNumber);
        status.isFatal())
        return status;
    host::DirectoryScan scan(settings.scanPattern);
    const bool withFileList = lookUp(reader, "ADD_FILELIST").isYes();
    FileBatch batch(settings.scanDirectory, settings.letter, withFileList);
    BatchWriter writer(message, settings, highestNumber);
    SentLog sentLog(settings.logFile);

    host::DirectoryEntry entry;
    bool found = scan.next(entry);
    if (!found)
        return Status::ok();
    if (Status status = batch.start(); status.isFatal())
        return status;
    for (; found; found = scan.next(entry)) {
        if (sentLog.contains(entry.name, entry.size))
            continue;
        if (Status status = takeFile(entry, batch, writer, sentLog); status.isFatal())
            return status;
    }
    if (batch.isEmpty())
        return Status::ok();
    return writer.write(batch);
}

} // namespace talven
