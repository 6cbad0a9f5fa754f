// The kludge lines of a netmail message: INTL carries the zones, FMPT and TOPT the points, PID
// the program that made the message. Each is one line, 0x01 keyword blank value CR LF.
#include "fido/fido_message.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace fido {

namespace {

// "\1PID " and "\r\n" around the value, and the terminator, in a 72-byte line.
constexpr int kMaxPidLength = 64;

// `zone:net/node`, as INTL gives each side, written at `at`; the end of what it wrote.
char* putZoneNetNode(char* at, char* end, int zone, int net, int node) {
    at = std::to_chars(at, end, zone).ptr;
    *at++ = ':';
    at = std::to_chars(at, end, net).ptr;
    *at++ = '/';
    return std::to_chars(at, end, node).ptr;
}

} // namespace

// Built of decimal digits in place, not formatted: a run makes the line again for every
// message. Six numbers of at most six characters each and the words fit the field.
void FidoMessage::makeIntl() {
    char line[kKludgeWidth];
    char* const end = line + sizeof line;
    char* at = std::copy_n("\1INTL ", 6, line);
    at = putZoneNetNode(at, end, destZone_, destNet_, destNode_);
    *at++ = ' ';
    at = putZoneNetNode(at, end, origZone_, origNet_, origNode_);
    *at++ = '\r';
    *at++ = '\n';
    *at = '\0';
    intlLine_.assign(line);
}

void FidoMessage::makeTopt() {
    toptLine_.clear();
    if (destPoint_ != 0)
        std::snprintf(toptLine_.data(), kKludgeWidth, "\1TOPT %d\r\n", destPoint_);
}

void FidoMessage::makeFmpt() {
    fmptLine_.clear();
    if (origPoint_ != 0)
        std::snprintf(fmptLine_.data(), kKludgeWidth, "\1FMPT %d\r\n", origPoint_);
}

void FidoMessage::makePid(const char* text) {
    pidLine_.clear();
    if (text == nullptr)
        std::snprintf(pidLine_.data(), kKludgeWidth, "\1PID TALVEN 0.99\r\n");
    else
        std::snprintf(pidLine_.data(), kKludgeWidth, "\1PID %.*s\r\n", kMaxPidLength, text);
}

} // namespace fido
