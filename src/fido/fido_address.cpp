#include "fido/fido_address.h"

#include "fido/text_scanner.h"

#include <cstdio>
#include <cstring>

namespace fido {

namespace {

// Longest accepted address text; the buffer holds one more character and the terminator.
constexpr std::size_t kMaxTextLength = 22;

bool longerThan(const char* text, std::size_t limit) {
    for (std::size_t i = 0; i <= limit; ++i) {
        if (text[i] == '\0')
            return false;
    }
    return true;
}

} // namespace

FidoAddress::FidoAddress() {
    format();
}

FidoAddress::FidoAddress(std::int16_t zone, std::int16_t net, std::int16_t node,
                         std::int16_t point) {
    set(zone, net, node, point);
}

FidoAddress::FidoAddress(const char* text) {
    setText(text);
}

void FidoAddress::set(std::int16_t zone, std::int16_t net, std::int16_t node, std::int16_t point) {
    zone_ = zone;
    net_ = net;
    node_ = node;
    point_ = point;
    format();
}

void FidoAddress::assign(const FidoAddress& other) {
    set(other.zone_, other.net_, other.node_, other.point_);
}

void FidoAddress::setZone(std::int16_t zone) {
    set(zone, net_, node_, point_);
}
void FidoAddress::setNet(std::int16_t net) {
    set(zone_, net, node_, point_);
}
void FidoAddress::setNode(std::int16_t node) {
    set(zone_, net_, node, point_);
}
void FidoAddress::setPoint(std::int16_t point) {
    set(zone_, net_, node_, point);
}

void FidoAddress::format() {
    // Room for four numbers of six characters each; only negative numbers can make a text
    // longer than the 23 characters that getText promises, and those are cut.
    char full[32] = {};
    if (zone_ != 0)
        std::snprintf(full, sizeof full, "%d:%d/%d.%d", zone_, net_, node_, point_);
    else
        std::snprintf(full, sizeof full, "%d/%d.%d", net_, node_, point_);
    std::memcpy(text_, full, sizeof text_ - 1);
    text_[sizeof text_ - 1] = '\0';
}

void FidoAddress::setText(const char* text) {
    if (text == nullptr)
        text = "";
    if (longerThan(text, kMaxTextLength)) {
        error = fido::kAddressTooLong;
        return;
    }
    // memmove: the text may be this address's own.
    std::memmove(text_, text, std::strlen(text) + 1);

    const bool hasZone = std::strchr(text, ':') != nullptr;
    fido::TextScanner scan(text);
    // Each step runs only when the ones before it matched; what is not reached keeps its value.
    if (hasZone)
        (void)(scan.readNumber(zone_) && scan.expect(':') && scan.readNumber(net_) &&
               scan.expect('/') && scan.readNumber(node_) && scan.expect('.') &&
               scan.readNumber(point_));
    else
        (void)(scan.readNumber(net_) && scan.expect('/') && scan.readNumber(node_) &&
               scan.expect('.') && scan.readNumber(point_));

    if (std::strchr(text, '.') == nullptr)
        point_ = 0;
    if (!hasZone)
        zone_ = 0;
    error = fido::kNoError;
}

std::string fourDimensional(const FidoAddress& address) {
    std::string text = std::to_string(address.getZone()) + ":" + std::to_string(address.getNet()) +
                       "/" + std::to_string(address.getNode());
    if (address.getPoint() != 0)
        text += "." + std::to_string(address.getPoint());
    return text;
}

} // namespace fido
