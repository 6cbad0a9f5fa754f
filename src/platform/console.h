// The console: standard output, one message a line, flushed at each line end, and standard
// error for a program's complaints. Every write goes through the seam (platform/os.h).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Writes one piece of the current line.
void consoleWrite(const std::string& piece);
// Ends the current line (LF) and flushes.
void consoleEndLine();
// Writes one whole line.
void consoleLine(const std::string& line);
// Flushes standard output; false when anything written to it so far could not be.
bool consoleFlush();
// Writes `line` and a line end to standard error at once.
void consoleErrorLine(const std::string& line);
// Writes a rule of `width` code page 437 double lines (byte 0xCD); on a terminal they are
// shown as U+2550 in UTF-8.
void consoleWriteRule(std::size_t width);

} // namespace platform
