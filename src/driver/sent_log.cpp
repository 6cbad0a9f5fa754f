#include "driver/sent_log.h"

#include "driver/decimal_number.h"
#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/file.h"

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace talven {

namespace {

constexpr const char* kCannotRead = "Unable to open log file for matching against earlier files";
constexpr const char* kCannotWrite = "Unable to open log file for writing";

// The log has always been read through a line buffer of 128 bytes: a longer line arrives as
// pieces of 127 characters, and each piece counts as a line of its own.
constexpr std::size_t kPieceLength = 127;
// No name the directory scan gives is longer.
constexpr std::size_t kLongestName = 12;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string entryKey(const std::string& name, std::int64_t size) {
    return host::upperAscii(name) + ' ' + std::to_string(size);
}

// The entry of one line as "%s %ld" reads it: the first word is the name and the number after
// it the size. Nothing for a line that does not give both, or whose name no scanned file has.
std::optional<std::string> lineEntry(const std::string& line) {
    const std::string text = line.substr(0, line.find('\0'));
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    const std::size_t nameStart = at;
    while (at < text.size() && !isBlank(text[at]))
        ++at;
    const std::string name = text.substr(nameStart, at - nameStart);
    if (name.empty() || name.size() > kLongestName)
        return std::nullopt;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    const std::optional<std::int64_t> size = leadingDecimal(text, at);
    if (!size)
        return std::nullopt;
    return entryKey(name, *size);
}

// The line that records a file, as it is read back (the file gets CR LF).
std::string logLine(const std::string& name, std::int64_t size) {
    char line[64];
    std::snprintf(line, sizeof line, "%12.12s %10lld\n", name.c_str(),
                  static_cast<long long>(size));
    return line;
}

} // namespace

SentLog::SentLog(std::string path) : path_(std::move(path)) {}

Boolean SentLog::contains(const std::string& name, std::int64_t size) {
    if (!readIndex())
        return Boolean(0);
    if (state_ == IndexState::NoLog || name.size() > kLongestName)
        return Boolean(0);
    return Boolean(entries_.count(entryKey(name, size)) != 0);
}

void SentLog::append(const std::string& name, std::int64_t size) {
    host::File file(path_, host::FileMode::AppendText);
    if (!file.isOpen()) {
        host::consoleLine(kCannotWrite);
        return;
    }
    const std::string line = logLine(name, size);
    const bool written = file.write(line) && file.close();
    if (state_ == IndexState::EndsAtCtrlZ)
        return;
    if (written && state_ == IndexState::Complete)
        indexLine(line);
    else
        state_ = IndexState::Unread; // what reached the file is read at the next lookup
}

bool SentLog::readIndex() {
    if (state_ != IndexState::Unread)
        return true;
    if (!host::pathExists(path_)) {
        state_ = IndexState::NoLog;
        return true;
    }
    host::File file(path_, host::FileMode::ReadText);
    if (!file.isOpen()) {
        host::consoleLine(kCannotRead);
        return false;
    }
    entries_.clear();
    const IndexState state = indexText(file);
    if (file.failed()) {
        // A log that cannot be read to its end counts as one that cannot be opened.
        entries_.clear();
        host::consoleLine(kCannotRead);
        return false;
    }
    state_ = state;
    return true;
}

// The log is read in text mode through a line buffer: every line or 127-character piece is
// indexed, a last one without a line end too.
SentLog::IndexState SentLog::indexText(host::File& file) {
    std::vector<char> block(64 * 1024);
    std::string piece;
    for (std::size_t got; (got = file.read(block.data(), block.size())) != 0;) {
        for (std::size_t i = 0; i < got; ++i) {
            piece += block[i];
            if (block[i] == '\n' || piece.size() == kPieceLength) {
                indexLine(piece);
                piece.clear();
            }
        }
    }
    indexLine(piece);
    if (file.endedAtControlZ())
        return IndexState::EndsAtCtrlZ;
    return piece.empty() ? IndexState::Complete : IndexState::Unterminated;
}

void SentLog::indexLine(const std::string& line) {
    if (const std::optional<std::string> entry = lineEntry(line))
        entries_.insert(*entry);
}

} // namespace talven
