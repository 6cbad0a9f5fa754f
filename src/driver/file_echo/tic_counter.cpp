#include "driver/file_echo/tic_counter.h"

#include "driver/mail/outbound_node.h"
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

using platform::ExistingFile;

// What the run makes of the counter's file as opened (without following a link): its own
// file, nothing yet (ok, `missing` set), or something it never writes. A second name is a hard
// link someone planted: the run writes only a file of its own.
Status judgeCounter(const ExistingFile& file, const std::string& path, bool& missing) {
    missing = false;
    switch (file.state()) {
    case ExistingFile::State::Regular: {
        platform::FileStatus info;
        if (!file.status(info))
            return outboundWriteFailed();
        return info.links == 1 ? Status::ok() : notRegularFile(path);
    }
    case ExistingFile::State::Missing:
        missing = true;
        return Status::ok();
    case ExistingFile::State::NotRegular:
        return notRegularFile(path);
    default:
        return outboundWriteFailed();
    }
}

std::string counterPath(const std::string& outboundDirectory) {
    return platform::joinHostPath(outboundDirectory, kTicCounterName);
}

// The counter's file, opened to read and write; made when it is not there yet.
Status openCounter(const std::string& path, std::optional<ExistingFile>& file) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        file.emplace(path, ExistingFile::Access::ReadWrite);
        bool missing = false;
        if (Status status = judgeCounter(*file, path, missing); status.isFatal() || !missing)
            return status;
        if (platform::createEmptyFileExclusively(path) == platform::Publication::Failed)
            return outboundWriteFailed();
    }
    return outboundWriteFailed();
}

} // namespace

Status lookAtTicCounter(const std::string& outboundDirectory) {
    const std::string path = counterPath(outboundDirectory);
    bool missing = false;
    return judgeCounter(ExistingFile(path, ExistingFile::Access::ReadOnly), path, missing);
}

Status reserveTicNumbers(const std::string& outboundDirectory, std::uint64_t atLeast,
                         std::uint64_t count, std::chrono::milliseconds longestWait,
                         std::uint64_t& first) {
    const std::string path = counterPath(outboundDirectory);
    std::optional<ExistingFile> file;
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
