#include "config/keyed_snapshot.h"

#include "config/keyed_line.h"
#include "config/symbvar.h"
#include "text/ascii.h"

#include <limits>

namespace config {

namespace {

// No lookup can ask for an occurrence past this, so later lines of the same key are not kept.
constexpr std::size_t kLastOccurrence = std::numeric_limits<std::int16_t>::max();

} // namespace

// Keep-open mode opens the file once, in the base's constructor; it is closed as soon as it has
// been read, and never opened again.
KeyedSnapshot::KeyedSnapshot(const char* fileName) : Datafile(fileName, Boolean(1)) {
    if (!isOpen)
        return;
    readAll();
    closeFile();
    readable_ = true;
}

// Each piece of a long line is a line of its own, as a lookup that reads the file sees it.
void KeyedSnapshot::readAll() {
    char piece[256];
    for (;;) {
        const std::size_t length = readLine(piece, sizeof piece);
        if (length == 0)
            return;
        config::KeyedLine line(piece, length);
        if (line.isIgnored())
            continue;
        keysInFileOrder_.emplace_back(line.key());
        std::vector<Occurrence>& ofKey = occurrences_[text::upperAscii(std::string(line.key()))];
        if (ofKey.size() < kLastOccurrence)
            ofKey.push_back({line.cutValue(), lineWasCut()});
    }
}

const char* KeyedSnapshot::get(const char* key, std::int16_t occurrence) {
    error = kNoError;
    valueCut_ = false;
    if (key != nullptr) {
        key_ = text::upperAscii(key);
        hasKey_ = true;
    } else if (!hasKey_) {
        error = kNotFound;
        return nullptr;
    }
    if (!readable_) {
        error = kCannotOpen;
        return nullptr;
    }
    const auto found = occurrences_.find(key_);
    if (found == occurrences_.end() || occurrence <= 0 ||
        static_cast<std::size_t>(occurrence) > found->second.size())
        return notFound();
    const Occurrence& wanted = found->second[static_cast<std::size_t>(occurrence) - 1];
    valueCut_ = wanted.cut;
    return wanted.value.c_str();
}

const char* KeyedSnapshot::notFound() {
    error = kNotFound;
    return Symbvar::kNotFoundText;
}

} // namespace config
