// The lines that make a packed message echomail (FTS-0004, FTS-0009, FSC-0046): the AREA line
// that opens its text, the MSGID and PID kludges, and the tear line, origin line, SEEN-BY and
// PATH lines that close it. Each ends in a CR alone, as a tosser reads echomail.
#pragma once

#include "fido/fido_address.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fido {

// An origin line holds at most this many characters, its CR not counted.
constexpr std::size_t kOriginLineLimit = 79;
// A SEEN-BY line is kept shorter than this, its CR not counted.
constexpr std::size_t kSeenByLineLimit = 80;

// "AREA:TAG": the first line of the text, no kludge.
std::string areaLine(const std::string& tag);
// "\1MSGID: ADDR SERIAL": the origin's 4D address and the serial in eight hex digits.
std::string msgidLine(const FidoAddress& origin, std::uint32_t serial);
// "\1PID: " and the program's name and version.
std::string echomailPidLine();
// "--- " and the program's name and version.
std::string tearLine();
// " * Origin: WORDS (ADDR)", the words cut (and control bytes made blanks) so that the line
// keeps to kOriginLineLimit.
std::string originLine(const std::string& words, const FidoAddress& origin);
// "SEEN-BY: " lines of the 2D addresses of `nodes` (points dropped), sorted, each net written
// once per line and then only node numbers, every line shorter than kSeenByLineLimit.
std::string seenByLines(const std::vector<FidoAddress>& nodes);
// "\1PATH: NET/NODE" of this system, 2D.
std::string pathLine(const FidoAddress& origin);

// The tag of an AREA line that opens `text` (blanks around the tag dropped), or empty when
// the text is no echomail.
std::string echomailArea(const std::string& text);

} // namespace fido
