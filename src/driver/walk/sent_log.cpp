#include "driver/walk/sent_log.h"

#include "driver/settings/numbering.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "text/ascii.h"
#include "text/columns.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace driver {

namespace {

constexpr const char* kCannotRead = "Unable to open log file for matching against earlier files";
constexpr const char* kCannotOpenToWrite = "Unable to open log file for writing";
constexpr const char* kCannotWrite = "Unable to write log file";

// The log has always been read through a line buffer of 128 bytes: a longer line arrives as
// pieces of 127 characters, and each piece counts as a line of its own.
constexpr std::size_t kPieceLength = 127;
// With long names a line is read whole; no line is ever this long.
constexpr std::size_t kWholeLine = std::numeric_limits<std::size_t>::max() / 2;

// White space as scanf's %s and %ld skip it.
bool isScanfSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The key a file is found by: its name in upper case, a blank and its size in decimal, made in
// `key`, which keeps its room from one key to the next.
void makeEntryKey(std::string& key, std::string_view name, std::int64_t size) {
    key.assign(name);
    for (char& c : key)
        c = text::upperAscii(c);
    char digits[24];
    const char* const end = std::to_chars(digits, digits + sizeof digits, size).ptr;
    key += ' ';
    key.append(digits, static_cast<std::size_t>(end - digits));
}

// The key of one line as "%s %ld" reads it: the first word is the name and the number after
// it the size, names of any length. False for a line that does not give both. The line ends
// at its first NUL.
bool makeLineKey(std::string& key, const char* line, std::size_t length) {
    const char* const end = std::find(line, line + length, '\0');
    const char* at = line;
    while (at < end && isScanfSpace(*at))
        ++at;
    const char* const nameStart = at;
    while (at < end && !isScanfSpace(*at))
        ++at;
    const std::size_t nameLength = static_cast<std::size_t>(at - nameStart);
    if (nameLength == 0)
        return false;
    while (at < end && isScanfSpace(*at))
        ++at;
    const std::optional<std::int64_t> size =
        leadingDecimal(std::string_view(at, static_cast<std::size_t>(end - at)));
    if (!size)
        return false;
    makeEntryKey(key, std::string_view(nameStart, nameLength), *size);
    return true;
}

// The line that records a file, as it is read back (the file gets CR LF): the name right-
// aligned in 12 columns, a longer one in full.
void appendLogLine(std::string& lines, const std::string& name, std::int64_t size) {
    text::appendNameAndSizeRow(lines, name, " ", size, "\n");
}

// True when the log's last byte is no line feed (a line cut by a full disk, a Ctrl-Z), so that
// a line appended would run on from it. Asked of the file itself when lines are appended,
// whatever a reading of it found earlier.
bool endsWithoutLineFeed(const std::string& path) {
    platform::PathFacts facts;
    if (!platform::pathFacts(path, facts) || !facts.exists || facts.directory || facts.size == 0)
        return false;
    platform::File file(path, platform::FileMode::ReadBinary);
    return file.seek(facts.size - 1) && file.readByte() != '\n';
}

} // namespace

SentLog::SentLog(std::string path, Warnings& warnings, bool wholeLines)
    : path_(std::move(path)), pieceLength_(wholeLines ? kWholeLine : kPieceLength),
      warnings_(warnings) {}

Boolean SentLog::contains(const std::string& name, std::int64_t size) {
    if (!readIndex())
        return Boolean(0);
    if (state_ == IndexState::NoLog)
        return Boolean(0);
    makeEntryKey(key_, name, size);
    return Boolean(entries_.contains(key_));
}

bool SentLog::append(const std::vector<platform::DirectoryEntry>& files) {
    if (files.empty())
        return true;
    platform::File file(path_, platform::FileMode::AppendText);
    if (!file.isOpen()) {
        for (std::size_t i = 0; i < files.size(); ++i)
            warnings_.warn(kCannotOpenToWrite);
        failedToRecord_ = true;
        return false;
    }
    std::string lines = endsWithoutLineFeed(path_) ? "\n" : "";
    lines.reserve(lines.size() + files.size() * 26); // the lines of 8.3 names: one allocation
    for (const platform::DirectoryEntry& entry : files)
        appendLogLine(lines, entry.name, entry.size);
    const bool written = file.write(lines) && file.sync() && file.close();
    if (!written) {
        warnings_.warn(kCannotWrite);
        failedToRecord_ = true;
        state_ = IndexState::Unread; // what reached the file is read at the next lookup
        return false;
    }
    recordAppended(files);
    return true;
}

void SentLog::recordAppended(const std::vector<platform::DirectoryEntry>& files) {
    if (state_ == IndexState::Unread)
        return; // the log could not be read; the next lookup tries the whole of it again
    for (const platform::DirectoryEntry& entry : files) {
        makeEntryKey(key_, entry.name, entry.size);
        entries_.insert(key_);
    }
    state_ = IndexState::Indexed;
}

bool SentLog::readIndex() {
    if (state_ != IndexState::Unread)
        return true;
    platform::PathFacts facts;
    if (!platform::pathFacts(path_, facts) || !facts.exists) {
        state_ = IndexState::NoLog;
        return true;
    }
    platform::File file(path_, platform::FileMode::ReadText);
    if (!file.isOpen()) {
        warnings_.warn(kCannotRead);
        return false;
    }
    entries_.clear();
    // A line the run writes takes 25 bytes: room for every line of a log of up to some four
    // million lines, so that the index does not grow while it is read.
    constexpr std::int64_t kMostReserved = std::int64_t{1} << 22;
    entries_.reserve(
        static_cast<std::size_t>(std::min(facts.size / 25, kMostReserved)) + 16,
        static_cast<std::size_t>(std::min<std::int64_t>(facts.size, kMostReserved * 25)));
    indexText(file);
    if (file.failed()) {
        // A log that cannot be read to its end counts as one that cannot be opened.
        entries_.clear();
        warnings_.warn(kCannotRead);
        return false;
    }
    state_ = IndexState::Indexed;
    return true;
}

// The log is read in text mode through a line buffer: every line or 127-character piece is
// indexed, a last one without a line end too. A Ctrl-Z (the end mark a DOS editor leaves) ends
// the line it stands in but not the reading, since every line a run appends lands after it.
void SentLog::indexText(platform::File& file) {
    std::vector<char> block(64 * 1024);
    std::string piece;
    for (;;) {
        const std::size_t got = file.read(block.data(), block.size());
        indexBlock(block.data(), got, piece);
        if (file.endedAtControlZ()) {
            indexLine(piece.data(), piece.size());
            piece.clear();
            file.resumeAfterControlZ();
        } else if (got == 0) {
            break;
        }
    }
    indexLine(piece.data(), piece.size());
}

// Whole lines inside the block are indexed where they stand; only a line that runs on past
// the block's end waits in `piece`.
void SentLog::indexBlock(const char* bytes, std::size_t count, std::string& piece) {
    const char* const end = bytes + count;
    while (bytes < end) {
        const std::size_t room = pieceLength_ - piece.size();
        const std::size_t available = static_cast<std::size_t>(end - bytes);
        const char* const stop = bytes + std::min(room, available);
        const char* const lineEnd = std::find(bytes, stop, '\n');
        const char* const next = lineEnd < stop ? lineEnd + 1 : stop;
        const bool complete = lineEnd < stop || next - bytes == static_cast<std::ptrdiff_t>(room);
        if (complete && piece.empty()) {
            indexLine(bytes, static_cast<std::size_t>(next - bytes));
        } else {
            piece.append(bytes, next);
            if (complete) {
                indexLine(piece.data(), piece.size());
                piece.clear();
            }
        }
        bytes = next;
    }
}

void SentLog::indexLine(const char* line, std::size_t length) {
    if (makeLineKey(key_, line, length))
        entries_.insert(key_);
}

PendingLog::PendingLog(SentLog& log, const std::vector<Written>& directories) : log_(log) {
    for (const Written& written : directories)
        messages_.emplace_back(std::make_unique<platform::StorageFlush>(written.directory),
                               written.failure);
}

void PendingLog::add(const std::vector<platform::DirectoryEntry>& files) {
    files_.insert(files_.end(), files.begin(), files.end());
}

Status PendingLog::commit(bool& recorded) {
    recorded = false;
    if (files_.empty())
        return Status::ok();
    Status (*failure)() = nullptr;
    for (const auto& [messages, failed] : messages_) {
        if (!messages->flush() && failure == nullptr)
            failure = failed;
    }
    if (failure == nullptr)
        recorded = log_.append(files_);
    files_.clear();
    return failure == nullptr ? Status::ok() : failure();
}

} // namespace driver
