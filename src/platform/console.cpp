#include "platform/console.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace host {

namespace {

constexpr char doubleLineCp437 = '\xCD';
constexpr char doubleLineUtf8[] = "\xE2\x95\x90"; // U+2550

ConsoleCapture* activeCapture = nullptr;

} // namespace

ConsoleCapture::ConsoleCapture() : previous_(activeCapture) {
    activeCapture = this;
}

ConsoleCapture::~ConsoleCapture() {
    activeCapture = previous_;
}

void consoleWrite(const std::string& piece) {
    if (activeCapture != nullptr) {
        activeCapture->current_ += piece;
        return;
    }
    std::fwrite(piece.data(), 1, piece.size(), stdout);
}

void consoleEndLine() {
    if (activeCapture != nullptr) {
        activeCapture->lines_.push_back(std::move(activeCapture->current_));
        activeCapture->current_.clear();
        return;
    }
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void consoleLine(const std::string& line) {
    consoleWrite(line);
    consoleEndLine();
}

void consoleWriteRule(std::size_t width) {
    // A terminal would show the code page byte as an invalid character; a file or a pipe
    // gets the byte itself, as the program always wrote it.
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    std::string rule;
    for (std::size_t i = 0; i < width; ++i) {
        if (terminal)
            rule += doubleLineUtf8;
        else
            rule += doubleLineCp437;
    }
    consoleWrite(rule);
}

} // namespace host
