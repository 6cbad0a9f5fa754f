/*
 * Holds the files of written batches until commit has flushed the directories, and appends them to
 * the sent log only if every flush succeeded.
 */
#include "driver/pending_log.h"

#include "driver/batch_writer.h"

namespace talven {

PendingLog::PendingLog(SentLog& log, const std::vector<Written>& directories) : log_(log) {
    for (const Written& written : directories)
        messages_.emplace_back(std::make_unique<host::StorageFlush>(written.directory),
                               written.failure);
}

void PendingLog::add(const std::vector<host::DirectoryEntry>& files) {
    files_.insert(files_.end(), files.begin(), files.end());
}

Status PendingLog::commit() {
    if (files_.empty())
        return Status::ok();
    Status (*failure)() = nullptr;
    // A failed flush does not stop the loop; the first failure in list order supplies the returned
    // status.
    for (const auto& [messages, failed] : messages_) {
        if (!messages->flush() && failure == nullptr)
            failure = failed;
    }
    if (failure == nullptr)
        log_.append(files_);
    files_.clear();
    return failure == nullptr ? Status::ok() : failure();
}

} // namespace talven
