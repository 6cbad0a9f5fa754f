// The console: standard output, one message a line, flushed at each line end.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// Writes one piece of the current line.
void consoleWrite(const std::string& piece);
// Ends the current line (LF) and flushes.
void consoleEndLine();
// Writes one whole line.
void consoleLine(const std::string& line);
// Writes a rule of `width` code page 437 double lines (byte 0xCD); on a terminal they are
// shown as U+2550 in UTF-8.
void consoleWriteRule(std::size_t width);

} // namespace host
