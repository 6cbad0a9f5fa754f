// The console: standard output, one message a line, flushed at each line end, and standard
// error for a program's complaints. Every write goes through the seam (platform/os.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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
// While one exists, every line of the console goes into it instead of standard output, so
// that a caller can report what shared code would have printed (the rule as its bytes).
// The newest capture takes the lines until it goes.
class ConsoleCapture {
  public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // The lines ended so far, without their line ends.
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    friend void consoleWrite(const std::string& piece);
    friend void consoleEndLine();

    ConsoleCapture* previous_;
    std::vector<std::string> lines_;
    std::string current_;
};

// Writes a rule of `width` code page 437 double lines (byte 0xCD); on a terminal they are
// shown as U+2550 in UTF-8.
void consoleWriteRule(std::size_t width);

} // namespace platform
