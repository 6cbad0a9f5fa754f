// The kludge lines of a netmail message: INTL carries the zones, FMPT and TOPT the points, PID
// the program that made the message. Each is one line, 0x01 keyword blank value CR LF.
#include "fido/fido_message.h"

#include <cstdio>
#include <string>

namespace fido {

namespace {

// "\1PID " and "\r\n" around the value, and the terminator, in a 72-byte line.
constexpr int kMaxPidLength = 64;

// `zone:net/node`, as INTL gives each side.
std::string zoneNetNode(int zone, int net, int node) {
    return std::to_string(zone) + ':' + std::to_string(net) + '/' + std::to_string(node);
}

} // namespace

// Built of decimal digits, not formatted: a run makes the line again for every message.
void FidoMessage::makeIntl() {
    const std::string line = "\1INTL " + zoneNetNode(destZone_, destNet_, destNode_) + ' ' +
                             zoneNetNode(origZone_, origNet_, origNode_) + "\r\n";
    intlLine_.assign(line.c_str());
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
