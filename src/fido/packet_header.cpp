/*
 * Builds the fixed-size header of a mail packet and checks the structure of a whole packet held in
 * memory. Both sides use the same type word and header size: packetHeader writes them, and
 * closingWordEnd tests them before it steps through the messages to the zero word. isSoundPacket
 * adds the demand that nothing follows that word.
 */
#include "fido/packet_header.h"

#include "fido/little_endian.h"

#include <cstdint>

namespace fido {

namespace {

// The seven words that begin a packed message, and the five strings after them.
constexpr std::size_t kPackedWordBytes = 14;
constexpr int kPackedStrings = 5;

// Keeps the low 16 bits, stored low byte first, so -1 becomes FF FF. Both bytes must lie inside
// the header.
void put(std::string& header, std::size_t offset, std::int64_t value) {
    storeWord(reinterpret_cast<unsigned char*>(&header[offset]), static_cast<std::uint16_t>(value));
}

} // namespace

std::string packetHeader(const FidoAddress& origin, const FidoAddress& destination,
                         const FidoDate& date, const std::string& password) {
    // Starts as all zeros, so bytes that no line below sets are zero in the packet.
    std::string header(kPacketHeaderSize, '\0');
    put(header, 0, origin.getNode());
    put(header, 2, destination.getNode());
    // The date counts years from 1900: 95 is stored as 1995.
    put(header, 4, date.getYear() + 1900);
    put(header, 6, date.getMonth());
    put(header, 8, date.getDay());
    put(header, 10, date.getHour());
    put(header, 12, date.getMinute());
    put(header, 14, date.getSecond());
    put(header, kPacketTypeOffset, kPacketType);
    put(header, 20, origin.getNet());
    put(header, 22, destination.getNet());
    // The product code is split: the low byte goes here, the high byte to offset 42.
    header[24] = static_cast<char>(kPacketProductCode & 0xFFu);
    header[25] = static_cast<char>(kPacketRevisionMajor);
    password.copy(&header[26], kPacketPasswordLength); // a shorter one leaves NULs after it
    put(header, 34, origin.getZone());
    put(header, 36, destination.getZone());
    // The capability word, once byte-swapped (a check for readers), once as it is: type 2+.
    put(header, 40, 0x0100);
    header[42] = static_cast<char>(kPacketProductCode >> 8);
    header[43] = static_cast<char>(kPacketRevisionMinor);
    put(header, 44, 0x0001);
    put(header, 46, origin.getZone());
    put(header, 48, destination.getZone());
    put(header, 50, origin.getPoint());
    put(header, 52, destination.getPoint());
    return header;
}

std::optional<std::size_t> closingWordEnd(const std::string& packet) {
    // The size test comes first so that the type word can be read; the shortest packet is a header
    // and a closing word.
    if (packet.size() < kPacketHeaderSize + 2 || wordAt(packet, kPacketTypeOffset) != kPacketType)
        return std::nullopt;
    std::size_t at = kPacketHeaderSize;
    while (at + 2 <= packet.size()) {
        const std::uint16_t type = wordAt(packet, at);
        if (type == 0)
            return at + 2;
        if (type != kPackedMessageType)
            return std::nullopt;
        // Steps over the type word too. With a 58-byte header, a message of five empty strings
        // runs from 58 to 72, then to 77; a zero word there gives 79.
        at += kPackedWordBytes;
        // If the words themselves are cut off, `at` is already past the end, and both loops stop
        // without a result.
        for (int i = 0; i < kPackedStrings && at <= packet.size(); ++i) {
            const std::size_t end = packet.find('\0', at);
            if (end == std::string::npos)
                return std::nullopt;
            at = end + 1;
        }
    }
    return std::nullopt;
}

bool isSoundPacket(const std::string& packet) {
    const std::optional<std::size_t> end = closingWordEnd(packet);
    // Bytes behind the closing word make the packet unsound, though closingWordEnd still finds its
    // end.
    return end && *end == packet.size();
}

} // namespace fido
