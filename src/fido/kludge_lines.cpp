// The kludge lines of a netmail message: INTL carries the zones, FMPT and TOPT the points, PID
// the program that made the message. Each is one line, 0x01 keyword blank value CR LF.
#include "fido/fido_message.h"

#include <cstdio>

namespace fido {

namespace {

// "\1PID " and "\r\n" around the value, and the terminator, in a 72-byte line.
constexpr int kMaxPidLength = 64;

} // namespace

void FidoMessage::makeIntl() {
    intlLine_.clear();
    std::snprintf(intlLine_.data(), kKludgeWidth, "\1INTL %d:%d/%d %d:%d/%d\r\n", destZone_,
                  destNet_, destNode_, origZone_, origNet_, origNode_);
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
