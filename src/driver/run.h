// One run of the program, from the banner to the exit status.
#pragma once

namespace talven {

// Banner, configuration file name, usage, settings, highest message number, directory walk,
// rescan flag. Returns the exit status: 0 after a run that reached its end (warnings or
// not), 1 after a fatal error, whose one line has been printed.
int runTalven(int argc, const char* const* argv);

} // namespace talven
