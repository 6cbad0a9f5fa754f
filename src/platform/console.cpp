#include "platform/console.h"

#include "platform/host_rules.h"
#include "platform/os.h"
#include "text/ascii.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr char kDoubleLineCp437 = '\xCD';
constexpr char kDoubleLineUtf8[] = "\xE2\x95\x90"; // U+2550

// Once a write to standard output is lost, the output is not what it should be.
bool outputLost = false;

void noteOutput(bool written) {
    outputLost = outputLost || !written;
}

} // namespace

void consoleWrite(const std::string& piece) {
    noteOutput(os().consoleWrite(piece.data(), piece.size()).ok());
}

void consoleEndLine() {
    noteOutput(os().consoleWrite("\n", 1).ok());
    noteOutput(os().consoleFlush().ok());
}

void consoleLine(const std::string& line) {
    consoleWrite(line);
    consoleEndLine();
}

bool consoleFlush() {
    noteOutput(os().consoleFlush().ok());
    return !outputLost;
}

void consoleErrorLine(const std::string& line) {
    const std::string whole = line + '\n';
    os().errorWrite(whole.data(), whole.size());
}

namespace {} // namespace

void consoleWriteRule(std::size_t width) {
    // A terminal that shows UTF-8 would show the code page byte as an invalid character; any
    // other terminal, a file or a pipe (the journal, cron's mail) gets the byte itself, as
    // the program always wrote it.
    const bool terminal = os().outputIsTerminal() && localeIsUtf8();
    std::string rule;
    for (std::size_t i = 0; i < width; ++i) {
        if (terminal)
            rule += kDoubleLineUtf8;
        else
            rule += kDoubleLineCp437;
    }
    consoleWrite(rule);
}

} // namespace platform
