// The name and version that the program gives itself: in the banner, as the default sender
// name and in the PID kludge line of every message.
#pragma once

namespace talven {

constexpr const char* kProgramName = "TALVEN 1.10";

} // namespace talven
