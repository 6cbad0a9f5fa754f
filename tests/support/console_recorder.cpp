/*
 * Gathers console writes in one string and cuts it into lines only on request, so a line may
 * arrive in several writes.
 */
#include "support/console_recorder.h"

ConsoleRecorder::ConsoleRecorder() : PassThroughOs(platform::os()), inForce_(*this) {}

std::vector<std::string> ConsoleRecorder::lines() const {
    std::vector<std::string> ended;
    std::size_t start = 0;
    for (std::size_t end = written_.find('\n'); end != std::string::npos;
         end = written_.find('\n', start)) {
        ended.push_back(written_.substr(start, end - start));
        start = end + 1;
    }
    // Text after the last newline is left out: "a\nb" gives "a" alone.
    return ended;
}

platform::HostStatus ConsoleRecorder::consoleWrite(const char* bytes, std::size_t count) {
    written_.append(bytes, count);
    return platform::HostStatus::success();
}
