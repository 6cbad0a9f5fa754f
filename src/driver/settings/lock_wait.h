// TALVEN_LOCK_WAIT: how long a run waits for another holder, of the run lock or of a node's
// busy flag, before it gives up.
#pragma once

#include <chrono>

namespace driver {

// The variable's seconds (at most a day), or 60 when it is unset or no plain number.
std::chrono::milliseconds lockWait();

} // namespace driver
