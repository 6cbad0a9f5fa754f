#include "driver/tic_counter.h"

#include "driver/outbound.h"
#include "platform/existing_file.h"
#include "platform/host_fs.h"
#include "platform/new_file.h"
#include "platform/stop_signal.h"

#include <optional>

namespace driver {

namespace {

// The counter is a decimal number and a line end; anything else counts as nothing.
std::uint64_t counterValue(const std::string& text) {
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// The counter's file, opened to read and write without following a link; made when it is
// not there yet.
Status openCounter(const std::string& path, std::optional<platform::ExistingFile>& file) {
    using platform::ExistingFile;
    for (int attempt = 0; attempt < 2; ++attempt) {
        file.emplace(path, ExistingFile::Access::ReadWrite);
        switch (file->state()) {
        case ExistingFile::State::Regular: {
            // A second name is a hard link someone planted: the run writes only its own file.
            platform::FileStatus info;
            if (!file->status(info))
                return outboundWriteFailed();
            return info.links == 1 ? Status::ok() : notRegularFile(path);
        }
        case ExistingFile::State::Missing:
            if (platform::createEmptyFileExclusively(path) == platform::Publication::Failed)
                return outboundWriteFailed();
            continue;
        case ExistingFile::State::NotRegular:
            return notRegularFile(path);
        default:
            return outboundWriteFailed();
        }
    }
    return outboundWriteFailed();
}

} // namespace

Status reserveTicNumbers(const std::string& outboundDirectory, std::uint64_t atLeast,
                         std::uint64_t count, std::chrono::milliseconds longestWait,
                         std::uint64_t& first) {
    const std::string path = platform::joinHostPath(outboundDirectory, kTicCounterName);
    std::optional<platform::ExistingFile> file;
    if (Status status = openCounter(path, file); status.isFatal())
        return status;
    switch (file->lock(longestWait)) {
    case platform::LockAttempt::Busy:
        return Status::fatal("Another run holds " + path + ". Aborting...");
    case platform::LockAttempt::Failed:
        if (platform::stopRequested())
            return stoppedBySignal();
        break; // no locks here: the counter is kept all the same
    case platform::LockAttempt::Locked:
        break;
    }
    std::string text;
    if (!file->read(text, 32))
        return outboundWriteFailed();
    const std::uint64_t stored = counterValue(text);
    first = stored > atLeast ? stored : atLeast;
    const std::string next = std::to_string(first + count) + "\n";
    if (!file->writeAt(0, next) || !file->truncate(static_cast<std::int64_t>(next.size())) ||
        !file->sync())
        return outboundWriteFailed();
    return Status::ok();
}

} // namespace driver
