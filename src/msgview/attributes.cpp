#include "msgview/attributes.h"

#include <cstdio>

namespace msgview {

namespace {

// Indexed by bit number: the name of 1 << i.
const char* const kBitNames[16] = {
    "Private",
    "Crash",
    "Received",
    "Sent",
    "FileAttached",
    "InTransit",
    "Orphan",
    "KillSent",
    "Local",
    "HoldForPickup",
    "Unused",
    "FileRequest",
    "ReturnReceiptRequest",
    "IsReturnReceipt",
    "AuditRequest",
    "FileUpdateRequest",
};

} // namespace

std::string attributeHex(std::uint16_t attribute) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%04x", static_cast<unsigned>(attribute));
    return buffer;
}

std::vector<std::string> attributeNames(std::uint16_t attribute) {
    std::vector<std::string> names;
    for (unsigned bit = 0; bit < 16; ++bit) {
        if (attribute & (1u << bit))
            names.emplace_back(kBitNames[bit]);
    }
    return names;
}

} // namespace msgview
