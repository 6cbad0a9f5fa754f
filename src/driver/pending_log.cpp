#include "driver/pending_log.h"

#include "driver/batch_writer.h"

namespace talven {

PendingLog::PendingLog(SentLog& log, const std::string& messageDirectory)
    : log_(log), messages_(messageDirectory) {}

void PendingLog::add(const std::vector<host::DirectoryEntry>& files) {
    files_.insert(files_.end(), files.begin(), files.end());
}

Status PendingLog::commit() {
    if (files_.empty())
        return Status::ok();
    const bool durable = messages_.flush();
    if (durable)
        log_.append(files_);
    files_.clear();
    return durable ? Status::ok() : messageWriteFailed();
}

} // namespace talven
