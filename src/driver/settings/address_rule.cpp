/*
 * Parses addresses strictly and builds comparison keys from them. The parser moves one position
 * through the text from number to number, and any character that does not fit the form refuses the
 * whole address. The key builder uses that parser, so differently written forms of one node
 * compare equal.
 */
#include "driver/settings/address_rule.h"

#include <cctype>

namespace driver {

namespace {

// A decimal number from 0 to 65535 at `at`, moving `at` past it.
std::optional<long> number(const std::string& text, std::size_t& at) {
    const std::size_t start = at;
    long value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
        value = value * 10 + (text[at] - '0');
        // Testing after each digit keeps the value small: it never exceeds 655359, so a long run
        // of digits cannot overflow.
        if (value > 65535)
            return std::nullopt;
        ++at;
    }
    if (at == start)
        return std::nullopt;
    return value;
}

bool isDomain(const std::string& text) {
    if (text.empty())
        return false;
    for (const char c : text) {
        const bool allowed =
            std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

// Keeps the 16 bits of the number in a signed word: 65535 becomes -1.
std::int16_t word(long value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

} // namespace

std::optional<FidoAddress> strictAddress(const std::string& text) {
    std::size_t at = 0;
    std::optional<long> zone;
    std::optional<long> first = number(text, at);
    if (!first)
        return std::nullopt;
    // The first number is the zone only if a colon follows. In `2:5020/7` the 2 moves to the zone
    // and 5020 is read as the net; in `5020/7` the first number already is the net.
    if (at < text.size() && text[at] == ':') {
        zone = first;
        ++at;
        first = number(text, at);
        if (!first || *zone == 0)
            return std::nullopt;
    }
    if (at >= text.size() || text[at] != '/')
        return std::nullopt;
    ++at;
    const std::optional<long> node = number(text, at);
    if (!node)
        return std::nullopt;
    long point = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::optional<long> written = number(text, at);
        if (!written)
            return std::nullopt;
        point = *written;
    }
    // Whatever is left must be a complete domain, so `1/2x` and `1/2@` are refused.
    if (at < text.size() && (text[at] != '@' || !isDomain(text.substr(at + 1))))
        return std::nullopt;
    return FidoAddress(word(zone.value_or(0)), word(*first), word(*node), word(point));
}

std::string destinationKey(const std::string& text, std::int16_t defaultZone) {
    const std::optional<FidoAddress> address = strictAddress(text);
    // The prefix keeps refused texts apart from real addresses, whose keys begin with a digit.
    if (!address)
        return "text " + text;
    const std::int16_t zone = address->getZone() == 0 ? defaultZone : address->getZone();
    // With default zone 2, `5020/7` and `2:5020/7.0@fidonet` both give `2:5020/7.0`. The unsigned
    // casts print words above 32767 as they were written, not as negative numbers.
    return std::to_string(static_cast<std::uint16_t>(zone)) + ":" +
           std::to_string(static_cast<std::uint16_t>(address->getNet())) + "/" +
           std::to_string(static_cast<std::uint16_t>(address->getNode())) + "." +
           std::to_string(static_cast<std::uint16_t>(address->getPoint()));
}

} // namespace driver
