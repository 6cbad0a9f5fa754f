// What the process finds around it, asked of the host through the seam: its environment, the
// clock, and the signals that would end it in the middle of a write.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace platform {

// The value of an environment variable; nothing when it is unset.
std::optional<std::string> environmentVariable(const std::string& name);

// The time of day, in seconds since the epoch.
std::time_t currentTime();

// A write past a file-size limit or to a console that went away then fails and is reported
// (EFBIG, EPIPE) instead of killing the process half-way.
void ignoreWriteSignals();

} // namespace platform
