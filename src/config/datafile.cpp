#include "config/datafile.h"

#include "text/text_copy.h"

#include <new>
#include <string>

namespace config {

Datafile::Datafile(const char* name, Boolean keep) : keepOpen(keep) {
    fileName = text::copyText(name);
    if (name != nullptr && !fileName) {
        error = kNoMemory;
        return;
    }
    // Per-lookup mode opens the file for every lookup; opening it here only tells the
    // caller early that it is missing.
    if (openFile() && !keepOpen)
        closeFile();
}

Datafile::~Datafile() {
    closeFile();
}

void Datafile::setLabel(const char* text) {
    label = text::copyText(text);
    if (text != nullptr && !label)
        error = kNoMemory;
}

bool Datafile::openFile() {
    bool opened = false;
    if (fileName) {
        // The host layer builds path strings; running out of memory there is one more way
        // for the open to fail, never an exception out of the reader.
        try {
            opened = stream.open(fileName.get(), platform::FileMode::ReadBinary);
        } catch (const std::bad_alloc&) {
            opened = false;
        }
    }
    heldCount_ = 0;
    isOpen = opened;
    if (!opened)
        error = kCannotOpen;
    return opened;
}

void Datafile::closeFile() {
    if (isOpen)
        stream.close();
    isOpen = false;
    heldCount_ = 0;
}

bool Datafile::rewindFile() {
    heldCount_ = 0;
    return isOpen && stream.seek(0);
}

int Datafile::rawByte() {
    return heldCount_ > 0 ? held_[--heldCount_] : stream.readByte();
}

void Datafile::unread(int byte) {
    if (byte >= 0)
        held_[heldCount_++] = byte;
}

int Datafile::readChar() {
    const int byte = rawByte();
    if (byte != '\r')
        return byte;
    const int next = rawByte();
    if (next == '\n')
        return '\n';
    unread(next);
    return '\r';
}

// Looks ahead without consuming: a line end (LF or CR LF) or the end of the file next means the
// line is complete.
bool Datafile::lineContinues() {
    const int byte = rawByte();
    bool continues = byte >= 0 && byte != '\n';
    if (byte == '\r') {
        const int next = rawByte();
        continues = next != '\n';
        unread(next);
    }
    unread(byte);
    return continues;
}

std::size_t Datafile::readLine(char* line, std::size_t capacity) {
    std::size_t length = 0;
    if (isOpen) {
        while (length + 1 < capacity) {
            const int c = readChar();
            if (c < 0)
                break;
            line[length++] = static_cast<char>(c);
            if (c == '\n')
                break;
        }
    }
    if (capacity > 0)
        line[length] = '\0';
    lineCut_ = length > 0 && length + 1 == capacity && line[length - 1] != '\n' && lineContinues();
    return length;
}

} // namespace config
