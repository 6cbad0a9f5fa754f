// Byte offsets of the fields in the 190-byte header of a stored message file; the text area
// (kludge lines, body, NUL) follows the header.
#pragma once

#include <cstddef>

namespace fido::stored {

constexpr std::size_t kFromUserName = 0;
constexpr std::size_t kToUserName = 36;
constexpr std::size_t kSubject = 72;
constexpr std::size_t kDateTime = 144;
constexpr std::size_t kTimesRead = 164;
constexpr std::size_t kDestNode = 166;
constexpr std::size_t kOrigNode = 168;
constexpr std::size_t kCost = 170;
constexpr std::size_t kOrigNet = 172;
constexpr std::size_t kDestNet = 174;
constexpr std::size_t kDestZone = 176;
constexpr std::size_t kOrigZone = 178;
constexpr std::size_t kDestPoint = 180;
constexpr std::size_t kOrigPoint = 182;
constexpr std::size_t kReplyTo = 184;
constexpr std::size_t kAttribute = 186;
constexpr std::size_t kNextReply = 188;
constexpr std::size_t kHeaderSize = 190;

} // namespace fido::stored
