// Shows a TIC file: every keyword in words for a person, or one JSON object for a script. The
// Crc and the Size are checked against the file the TIC names, where it stands beside the
// TIC (under its File name, or else its Lfile name). A password is shown as set or not,
// never in the clear.
#pragma once

#include <string>

namespace msgview {

// Shows the TIC at `path`. Returns what is wrong, in words: why it cannot be read, or the
// required keywords it lacks (it is then shown all the same); empty when it is sound. With
// `filePath`, the TIC's file is looked for there (in an outbound, the flow line before the
// TIC's names it) before it is looked for beside the TIC.
std::string showTic(const std::string& path, bool json, const std::string& filePath = "");

} // namespace msgview
