// The banner that every run prints first: the program's name and version, what it does, and a
// rule of 54 double lines, then an empty line.
#pragma once

#include <string>

namespace talven {

// The first line of the banner, which begins with the name and version; alone it is what
// `talven --version` prints.
std::string bannerFirstLine();

// The whole banner: two lines, the 54-byte rule and an empty line.
void writeBanner();

} // namespace talven
