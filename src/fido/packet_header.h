// The 58-byte header of a type 2+ mail packet (FSC-0039, FSC-0048), and the check that a packet
// found on disk is sound enough to be added to: a type-2 header, packed messages one after the
// other, and the closing zero word as its last two bytes.
#pragma once

#include "fido/fido_address.h"
#include "fido/fido_date.h"
#include "fido/version.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace fido {

constexpr std::size_t kPacketHeaderSize = 58;
// Where in the header the packet type word stands, and the type of a type 2+ packet.
constexpr std::size_t kPacketTypeOffset = 18;
constexpr std::uint16_t kPacketType = 2;
// The type word that begins each packed message.
constexpr std::uint16_t kPackedMessageType = 2;
// What this system writes as its product code and revision, in the header's split fields.
constexpr unsigned kPacketProductCode = 0x00FE;
constexpr unsigned kPacketRevisionMajor = kVersionMajor;
constexpr unsigned kPacketRevisionMinor = kVersionMinor;
constexpr std::size_t kPacketPasswordLength = 8;

// The header of a packet from `origin` to `destination` (zones and points included), dated
// with the local calendar fields of `date`; `password` is cut to 8 bytes and NUL-padded.
std::string packetHeader(const FidoAddress& origin, const FidoAddress& destination,
                         const FidoDate& date, const std::string& password);

// The two bytes that end every packet.
inline std::string packetEnd() {
    return std::string(2, '\0');
}

// Where the messages of `packet` end: the offset just past the zero word that closes them,
// when it has a type-2 header and reads message by message to such a word. Bytes after it
// are read by no tosser; a cut append can leave them.
std::optional<std::size_t> closingWordEnd(const std::string& packet);

// True when `packet` has a type-2 header and reads, message by message, to a zero word that
// is its last two bytes.
bool isSoundPacket(const std::string& packet);

} // namespace fido
