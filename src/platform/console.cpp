#include "platform/console.h"

#include <cstdio>
#include <unistd.h>

namespace host {

namespace {

constexpr char doubleLineCp437 = '\xCD';
constexpr char doubleLineUtf8[] = "\xE2\x95\x90"; // U+2550

} // namespace

void consoleWrite(const std::string& piece) {
    std::fwrite(piece.data(), 1, piece.size(), stdout);
}

void consoleEndLine() {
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
