#include "msgview/read_problems.h"

#include "fido/error_codes.h"
#include "fido/stored_layout.h"
#include "platform/drive_letter.h"

#include <cstdio>

namespace msgview {

namespace {

constexpr auto kStoredHeaderSize = static_cast<std::int64_t>(fido::stored::kHeaderSize);
// The header and the zero word that closes a packet without messages.
constexpr std::int64_t kSmallestPacket = kPacketHeaderSize + 2;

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

std::string truncatedPacket(const PacketStop& stop, std::int64_t size) {
    if (stop.offset >= size)
        return endedBeforeMessage(stop);
    return "cut short inside the header of message " + std::to_string(stop.number) + " at offset " +
           std::to_string(stop.offset);
}

// The letter of the drive that a DOS path names; 'X' for one on the current drive.
char driveLetter(const std::string& path) {
    if (!platform::startsWithDriveLetter(path))
        return 'X';
    return platform::driveLetterOf(platform::driveNumberOf(path[0]));
}

} // namespace

const FileKind kStoredMessage = {"a stored message",
                                 "the message header could not be read (a read error)"};
const FileKind kMailPacket = {"a mail packet", "cannot be read (a read error)"};

std::string readProblem(const std::string& path, bool opened, platform::Failure failure,
                        const FileKind& kind) {
    if (opened)
        return kind.readError;
    switch (failure) {
    case platform::Failure::DriveNotMapped: {
        const std::string drive(1, driveLetter(path));
        return "no such file: drive " + drive + ": is not mapped (TALVEN_DRIVE_" + drive +
               " names its directory)";
    }
    case platform::Failure::NotFound:
        return "no such file";
    case platform::Failure::IsDirectory:
        return std::string("is a directory, not ") + kind.name;
    default:
        return "cannot be opened for reading";
    }
}

// A file that was read in full and then could not be opened has changed since.
std::string storedProblem(int code, std::int64_t size) {
    if (code == fido::kCannotOpen)
        return readProblem("", false, platform::Failure::Other, kStoredMessage);
    if (code != fido::kCutShort)
        return otherProblem(code);
    if (size >= kStoredHeaderSize)
        return kStoredMessage.readError;
    return "only " + bytes(size) + ", shorter than the " + std::to_string(kStoredHeaderSize) +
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

std::string packetProblem(const PacketStop& stop, std::int64_t size) {
    switch (stop.code) {
    case fido::kCannotOpen:
        return readProblem("", false, platform::Failure::Other, kMailPacket);
    case fido::kCutShort:
        return truncatedPacket(stop, size);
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
