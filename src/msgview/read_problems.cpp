#include "msgview/read_problems.h"

#include <cstdio>

namespace msgview {

namespace {

constexpr std::int64_t kStoredHeaderSize = 190;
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
    if (code == kOutOfMemory)
        return "out of memory for the message text";
    return "unexpected error " + std::to_string(code) + " from the message reader";
}

// The packet ended exactly where message `number` should have begun.
std::string endedBeforeMessage(const PacketStop& stop) {
    if (stop.number == 1)
        return "cut short: no message and no closing zero word after the packet header";
    const std::string previous = "message " + std::to_string(stop.number - 1);
    if (stop.lastByte != 0)
        return "cut short inside " + previous + ": its text has no closing NUL byte";
    return "cut short: the closing zero word after " + previous + " is missing";
}

std::string truncatedPacket(const PacketStop& stop, const FileFacts& facts) {
    if (facts.directory)
        return std::string("is a directory, not ") + kMailPacket;
    if (facts.size < kPacketHeaderSize)
        return "only " + bytes(facts.size) + ", shorter than the " +
               std::to_string(kPacketHeaderSize) + "-byte packet header: not a mail packet";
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
    if (code == kOpenFailed)
        return openProblem(facts, kStoredMessage);
    if (code != kTruncated)
        return otherProblem(code);
    if (facts.directory)
        return std::string("is a directory, not ") + kStoredMessage;
    if (facts.size >= kStoredHeaderSize)
        return "the message header could not be read (a read error)";
    return "only " + bytes(facts.size) + ", shorter than the " + std::to_string(kStoredHeaderSize) +
           "-byte header of a stored message";
}

std::string packetProblem(const PacketStop& stop, const FileFacts& facts) {
    switch (stop.code) {
    case kOpenFailed:
        return openProblem(facts, kMailPacket);
    case kTruncated:
        return truncatedPacket(stop, facts);
    case kNotType2:
        if (stop.type == 0)
            return "";
        return "damaged: message " + std::to_string(stop.number) + " at offset " +
               std::to_string(stop.offset) + " has type " + hexWord(stop.type) + " instead of 2";
    default:
        return otherProblem(stop.code);
    }
}

} // namespace msgview
