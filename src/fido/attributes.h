// The attribute word of a stored or packed message: each of its 16 bits named once, for the
// writer, the run and the viewer alike.
#pragma once

#include <cstdint>

namespace fido::attribute {

constexpr std::uint16_t kPrivate = 0x0001;
constexpr std::uint16_t kCrash = 0x0002;
constexpr std::uint16_t kReceived = 0x0004;
constexpr std::uint16_t kSent = 0x0008;
constexpr std::uint16_t kFileAttached = 0x0010;
constexpr std::uint16_t kInTransit = 0x0020;
constexpr std::uint16_t kOrphan = 0x0040;
constexpr std::uint16_t kKillSent = 0x0080;
constexpr std::uint16_t kLocal = 0x0100;
constexpr std::uint16_t kHoldForPickup = 0x0200;
constexpr std::uint16_t kUnused = 0x0400;
constexpr std::uint16_t kFileRequest = 0x0800;
constexpr std::uint16_t kReturnReceiptRequest = 0x1000;
constexpr std::uint16_t kIsReturnReceipt = 0x2000;
constexpr std::uint16_t kAuditRequest = 0x4000;
constexpr std::uint16_t kFileUpdateRequest = 0x8000;

// The name of each bit, by bit number: kBitNames[i] names 1 << i.
constexpr const char* kBitNames[16] = {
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

} // namespace fido::attribute
