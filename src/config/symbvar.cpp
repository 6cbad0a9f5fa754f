#include "config/symbvar.h"

#include "config/keyed_line.h"
#include "text/ascii.h"
#include "text/text_copy.h"

#include <cstring>

namespace config {

// Keep-open mode reads the file in one forward pass shared by all lookups; the rules for it:
// - A lookup reads on from where the previous one stopped and carries `matchCount` over, so
//   ascending occurrences of one key (getFirst, then getNext) cost one pass in all.
// - A lookup that names a key other than the stored one starts counting from 0 again; the
//   same key, given again, goes on counting.
// - At the end of the file a lookup goes back to the first line once, and only as long as no
//   lookup of this object has ever succeeded (`foundOnce` is never cleared). After going back
//   it reads on within the same lookup, counting from 0, so until the first success every
//   lookup sees the whole file. Once something was found the pass only moves forward, and a
//   key behind the read position is reported as not found.
// - When the constructor could not open the file, a lookup tries to open it, as in per-lookup
//   mode: it ends with null and kCannotOpen while the file is missing, and once the file is open it
//   stays open.

char Symbvar::valueBuffer[256];

Symbvar::Symbvar(const char* fileName, Boolean keepOpen) : Datafile(fileName, keepOpen) {}

const char* Symbvar::get(const char* newKey, std::int16_t occurrence) {
    error = kNoError;
    valueCut_ = false;
    if (!takeKey(newKey))
        return nullptr;
    if (!isOpen) {
        if (!openFile())
            return nullptr;
        matchCount = 0;
    }
    char* value = scanFor(occurrence);
    if (!keepOpen)
        closeFile();
    if (value == nullptr)
        return notFound();
    foundOnce = true;
    return value;
}

const char* Symbvar::getFirst(const char* firstKey) {
    position = 1;
    return get(firstKey, position);
}

const char* Symbvar::getNext() {
    ++position;
    return get(nullptr, position);
}

char* Symbvar::getCopy(const char* copyKey, std::int16_t occurrence) {
    const char* value = get(copyKey, occurrence);
    if (value == nullptr)
        return nullptr;
    char* copy = text::copyText(value).release();
    if (copy == nullptr)
        error = kNoMemory;
    return copy;
}

char* Symbvar::getFirstCopy(const char* firstKey) {
    position = 1;
    return getCopy(firstKey, position);
}

char* Symbvar::getNextCopy() {
    ++position;
    return getCopy(nullptr, position);
}

// Makes `newKey` the lookup key, or keeps the stored one when `newKey` is null.
bool Symbvar::takeKey(const char* newKey) {
    if (newKey == nullptr) {
        if (!key)
            error = kNotFound;
        return static_cast<bool>(key);
    }
    const bool sameKey = key && text::equalsIgnoringAsciiCase(key.get(), newKey);
    if (!sameKey)
        matchCount = 0;
    key = text::copyText(newKey);
    if (!key)
        error = kNoMemory;
    return static_cast<bool>(key);
}

// Reads lines into the shared buffer until the wanted occurrence turns up; returns its value
// inside the buffer, or null at the end of the file.
char* Symbvar::scanFor(std::int16_t occurrence) {
    for (;;) {
        const std::size_t length = readLine(valueBuffer, sizeof valueBuffer);
        if (length == 0) {
            if (rewindOnce())
                continue;
            return nullptr;
        }
        config::KeyedLine line(valueBuffer, length);
        if (!line.hasKey(key.get()))
            continue;
        ++matchCount;
        if (occurrence > 0 && matchCount == occurrence) {
            valueCut_ = lineWasCut();
            return line.cutValue();
        }
    }
}

bool Symbvar::rewindOnce() {
    if (!keepOpen || foundOnce || rewound)
        return false;
    rewound = true;
    matchCount = 0;
    return rewindFile();
}

const char* Symbvar::notFound() {
    error = kNotFound;
    matchCount = 0;
    rewound = false;
    std::strcpy(valueBuffer, kNotFoundText);
    return valueBuffer;
}

} // namespace config
