/*
 * Builds and recognises the tail of held messages after a packet's closing word. heldTail() drops
 * the first type word and ends with a footer of fixed size. findHeldTail() works back from that
 * footer, and accepts the tail only if the messages read whole once the type word is restored.
 */
#include "driver/mail/held_tail.h"

#include "fido/packet_header.h"

#include <cstdio>

namespace driver {

namespace {

// The footer: the list's length in eight hex digits, then this mark.
constexpr char kMark[] = "HELDLIST";
constexpr std::size_t kMarkBytes = sizeof kMark - 1;
constexpr std::size_t kFooterBytes = 8 + kMarkBytes;

// Takes lower case only, as heldTail() writes it; an upper-case digit gives nullopt.
std::optional<std::size_t> hexLength(const std::string& digits) {
    std::size_t value = 0;
    for (const char c : digits) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::size_t>(digit);
    }
    return value;
}

} // namespace

std::string packedTypeWord() {
    return std::string{static_cast<char>(fido::kPackedMessageType), '\0'};
}

std::string heldTail(const std::string& packedMessages, const std::string& list) {
    char length[9];
    std::snprintf(length, sizeof length, "%08zx", list.size());
    // `packedMessages` must hold at least two bytes, or substr throws.
    return packedMessages.substr(2) + fido::packetEnd() + list + length + kMark;
}

std::optional<HeldTail> findHeldTail(const std::string& packet, std::size_t end) {
    if (end < 2 || packet.size() < end + kFooterBytes ||
        packet.compare(packet.size() - kMarkBytes, kMarkBytes, kMark) != 0)
        return std::nullopt;
    const std::optional<std::size_t> listBytes =
        hexLength(packet.substr(packet.size() - kFooterBytes, 8));
    // The size check above keeps this subtraction from wrapping. With 200 bytes, `end` 60 and the
    // 16-byte footer, 124 remain; a list of 24 then starts at 160.
    if (!listBytes || *listBytes > packet.size() - kFooterBytes - end)
        return std::nullopt;
    HeldTail held;
    held.messagesEnd = packet.size() - kFooterBytes - *listBytes;
    // Let out, the messages read whole up to their closing word just before the list.
    std::string released = packet.substr(0, held.messagesEnd);
    released.replace(end - 2, 2, packedTypeWord());
    if (fido::closingWordEnd(released) != held.messagesEnd)
        return std::nullopt;
    held.list = packet.substr(held.messagesEnd, *listBytes);
    return held;
}

} // namespace driver
