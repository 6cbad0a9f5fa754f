// The D'Bridge rescan flag: an empty DBRIDGE.RSN whose appearance makes the mailer rescan its
// netmail at once, so that it takes up the messages the run has just written.
#pragma once

#include "driver/settings.h"

namespace talven {

// Creates the flag, or empties it, when a rescan is requested; prints a warning when it cannot.
void createRescanFlag(const RunSettings& settings);

} // namespace talven
