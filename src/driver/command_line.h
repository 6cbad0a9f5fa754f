// The command line: talven [<configurationFileName>] [?], and the banner every run begins with.
#pragma once

#include <string>

namespace talven {

constexpr const char* kUsage = "Usage: talven [<configurationFileName>] [?]";

// Two lines, the 54-byte rule and an empty line.
void writeBanner();

// The first argument unless it begins with '?', else the program's own path; either with its
// extension replaced by .CNF (ROBOT and ROBOT.CFG both give ROBOT.CNF).
std::string configurationFileName(int argc, const char* const* argv,
                                  const std::string& programPath);

// The last argument begins with '?'. With no arguments that is the program's path, which
// does not.
bool usageRequested(int argc, const char* const* argv);

} // namespace talven
