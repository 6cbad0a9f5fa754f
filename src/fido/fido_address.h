// A FidoNet network address (zone:net/node.point): four signed 16-bit numbers and their text
// form, kept side by side. Numeric operations format the text; setText keeps the text it is
// given and reads the numbers from it.
#pragma once

#include "fido/error_codes.h"

#include <cstdint>
#include <string>

namespace fido {

class FidoAddress {
  public:
    // 0/0.0.
    FidoAddress();
    FidoAddress(std::int16_t zone, std::int16_t net, std::int16_t node, std::int16_t point);
    // Starts from zero numbers and an empty text, then applies setText.
    explicit FidoAddress(const char* text);

    // Stores the four numbers and formats the text from them.
    void set(std::int16_t zone, std::int16_t net, std::int16_t node, std::int16_t point);

    // Reads zone:net/node.point, zone:net/node, net/node.point or net/node. A text of more than
    // 22 characters is refused: `error` becomes fido::kAddressTooLong and nothing else changes.
    // Otherwise the text is kept as given, the numbers it supplies are taken (each modulo 2^16,
    // so 65535 reads as -1, whose word in a file is 0xFFFF), the others keep their values, and
    // point and zone become 0 when the text has no '.' or no ':'. A null text reads as an
    // empty one.
    void setText(const char* text);

    // Takes the other address's numbers; the text is formatted anew, not copied.
    void assign(const FidoAddress& other);

    // At most 23 characters: a formatted text that would be longer (only possible with
    // negative numbers) is cut to 23.
    const char* getText() const { return text_; }
    std::int16_t getZone() const { return zone_; }
    std::int16_t getNet() const { return net_; }
    std::int16_t getNode() const { return node_; }
    std::int16_t getPoint() const { return point_; }

    // Each stores one number and formats the text from all four.
    void setZone(std::int16_t zone);
    void setNet(std::int16_t net);
    void setNode(std::int16_t node);
    void setPoint(std::int16_t point);

    // 1 after a refused text, 0 after an accepted one and after construction from numbers.
    std::int16_t error = 0;

  private:
    void format();

    char text_[24] = {};
    std::int16_t zone_ = 0;
    std::int16_t net_ = 0;
    std::int16_t node_ = 0;
    std::int16_t point_ = 0;
};

// zone:net/node, or zone:net/node.point for a point, from the four numbers: how MSGID, an
// origin line, a TIC and the run's own lines name an address.
std::string fourDimensional(const FidoAddress& address);

} // namespace fido

using fido::FidoAddress;
