#include "msgview/read_problems.h"

#include "fido/error_codes.h"
#include "fido/stored_layout.h"

#include <cstdio>

namespace msgview {

namespace {

constexpr auto kStoredHeaderSize = static_cast<std::int64_t>(fido::stored::kHeaderSize);
// The header and the zero word that closes a packet without messages.
constexpr std::int64_t kSmallestPacket = kPacketHeaderSize + 2;
const char* const kStoredMessage = "a stored message";
const char* const kMailPacket = "a mail packet";

std::string bytes(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string hexWord(long word) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%04lx", word);
    return buffer;
}

std::string otherProblem(int code) {
    if (code == fido::kNoMemoryForText)
        return "out of memory for the message text";
    return "unexpected error " + std::to_string(code) + " from the message reader";
}

// The packet ended exactly where message `number` should have begun, behind a whole message:
// a message cut inside its strings is told as soon as it has been read. The first message
// meets this only in a file that shrank while it was read.
std::string endedBeforeMessage(const PacketStop& stop) {
    if (stop.number == 1)
        return "cut short: no message and no closing zero word after the packet header";
    return "cut short: the closing zero word after message " + std::to_string(stop.number - 1) +
           " is missing";
}

std::string truncatedPacket(const PacketStop& stop, const FileFacts& facts) {
    if (facts.directory)
        return std::string("is a directory, not ") + kMailPacket;
    if (stop.offset >= facts.size)
        return endedBeforeMessage(stop);
    return "cut short inside the header of message " + std::to_string(stop.number) + " at offset " +
           std::to_string(stop.offset);
}

} // namespace

std::string openProblem(const FileFacts& facts, const char* expected) {
    if (!facts.driveMapped) {
        const std::string drive(1, facts.drive ? facts.drive : 'X');
        return "no such file: drive " + drive + ": is not mapped (TALVEN_DRIVE_" + drive +
               " names its directory)";
    }
    if (!facts.exists)
        return "no such file";
    if (facts.directory)
        return std::string("is a directory, not ") + expected;
    return "cannot be opened for reading";
}

std::string storedProblem(int code, const FileFacts& facts) {
    if (code == fido::kCannotOpen)
        return openProblem(facts, kStoredMessage);
    if (code != fido::kCutShort)
        return otherProblem(code);
    if (facts.directory)
        return std::string("is a directory, not ") + kStoredMessage;
    if (facts.size >= kStoredHeaderSize)
        return "the message header could not be read (a read error)";
    return "only " + bytes(facts.size) + ", shorter than the " + std::to_string(kStoredHeaderSize) +
           "-byte header of a stored message";
}

std::string notAMailPacket(const PacketStart& start) {
    const std::string problem = "not a mail packet: ";
    if (start.size < kSmallestPacket)
        return problem + "only " + bytes(start.size) + ", too short for the " +
               std::to_string(kPacketHeaderSize) + "-byte header and the closing zero word";
    if (start.packetType >= 0 && start.packetType != fido::kPacketType)
        return problem + "packet type " + hexWord(start.packetType) + " at offset " +
               std::to_string(kPacketTypeOffset) + " instead of 2";
    if (start.firstWord > 0 && start.firstWord != fido::kPackedMessageType)
        return problem + "the word " + hexWord(start.firstWord) + " after the header, at offset " +
               std::to_string(kPacketHeaderSize) +
               ", is neither message type 2 nor the closing zero word";
    return "";
}

std::string cutInsideMessage(int number, const std::string& field) {
    return "cut short inside message " + std::to_string(number) + ": its " + field +
           " has no closing NUL byte";
}

std::string packetProblem(const PacketStop& stop, const FileFacts& facts) {
    switch (stop.code) {
    case fido::kCannotOpen:
        return openProblem(facts, kMailPacket);
    case fido::kCutShort:
        return truncatedPacket(stop, facts);
    case fido::kNotPackedMessage:
        if (stop.type == 0)
            return "";
        return "damaged: message " + std::to_string(stop.number) + " at offset " +
               std::to_string(stop.offset) + " has type " + hexWord(stop.type) + " instead of 2";
    default:
        return otherProblem(stop.code);
    }
}

} // namespace msgview
