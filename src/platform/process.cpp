#include "platform/process.h"

#include "platform/os.h"

#include <csignal>

namespace platform {

std::optional<std::string> environmentVariable(const std::string& name) {
    const char* const value = os().getenv(name.c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::time_t currentTime() {
    return os().now();
}

std::time_t timeOfLocalCalendar(std::tm& calendar) {
    return os().localToTime(calendar);
}

bool localCalendarOf(std::time_t time, std::tm& calendar) {
    return os().timeToLocal(time, calendar);
}

void sleepFor(std::chrono::steady_clock::duration duration) {
    os().sleepFor(duration);
}

std::chrono::steady_clock::time_point steadyTime() {
    return os().steadyNow();
}

void ignoreWriteSignals() {
    os().ignoreSignal(SIGXFSZ);
    os().ignoreSignal(SIGPIPE);
}

} // namespace platform
