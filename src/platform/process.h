// What the process finds around it, asked of the host through the seam: its environment, the
// clock, and the signals that would end it in the middle of a write.
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace platform {

// The value of an environment variable; nothing when it is unset.
std::optional<std::string> environmentVariable(const std::string& name);

// The time of day, in seconds since the epoch.
std::time_t currentTime();

// The time that the local calendar record `calendar` stands for, in the host's time zone, with
// the record normalised (a daylight saving field of -1 lets the zone decide); -1 when none.
std::time_t timeOfLocalCalendar(std::tm& calendar);
// The local calendar record of `time` in the host's time zone; false when there is none.
bool localCalendarOf(std::time_t time, std::tm& calendar);

// Waits `duration` on the steady clock, and what that clock says.
void sleepFor(std::chrono::steady_clock::duration duration);
std::chrono::steady_clock::time_point steadyTime();

// Who the process runs as: the effective user and group, each as "name (id N)".
std::string runningUser();
std::string runningGroup();
// True when the process runs as root, whom no file mode stops.
bool runsAsRoot();
// The name of the user of that id, or the number where there is none.
std::string userNameOf(unsigned user);

// A write past a file-size limit or to a console that went away then fails and is reported
// (EFBIG, EPIPE) instead of killing the process half-way.
void ignoreWriteSignals();

} // namespace platform
