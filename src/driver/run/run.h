// One run of the program, from the command line to the exit status.
#pragma once

namespace driver {

// --version prints the banner's first line alone; anything else prints the banner first.
// --help then prints its text; an unknown option its one line. A run goes on to the
// configuration file name, the usage line when asked for, settings, highest message number,
// directory walk and rescan flag. Returns the exit status: 0 after --help, --version or a run
// that reached its end (warnings or not), 1 after a fatal error, whose one line has been
// printed, or the usage line, 2 after an unknown option. Running out of memory prints
// "Out of memory" and gives 1.
int runTalven(int argc, const char* const* argv);

} // namespace driver
