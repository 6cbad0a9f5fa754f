/*
 * Answers questions about the process's environment, clocks and identity by passing each one to
 * the object that os() returns. Nothing is kept between calls, so each answer is as fresh as the
 * host's.
 */
#include "platform/process.h"

#include "platform/os.h"

namespace platform {

std::optional<std::string> environmentVariable(const std::string& name) {
    std::string value;
    // Only a failed lookup gives nothing: a variable that the host finds with an empty value comes
    // back as an empty string.
    if (!os().environment(name.c_str(), value))
        return std::nullopt;
    return value;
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

std::string runningUser() {
    const UserId user = os().userId();
    return os().userName(user) + " (uid " + std::to_string(user) + ")";
}

std::string runningGroup() {
    const GroupId group = os().groupId();
    // The Windows host has no group names and gives the number instead, so its group 1 reads "1
    // (gid 1)".
    return os().groupName(group) + " (gid " + std::to_string(group) + ")";
}

bool runsAsRoot() {
    return os().userId() == 0;
}

std::string userNameOf(unsigned user) {
    return os().userName(static_cast<UserId>(user));
}

void ignoreWriteSignals() {
    os().ignoreWriteSignals();
}

} // namespace platform
