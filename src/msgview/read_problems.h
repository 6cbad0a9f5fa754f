// Why a file could not be read, in words: the toolkit reports only a code, and the words
// here add what the code alone does not tell (a missing file, a directory, where a packet
// was cut).
#pragma once

#include "fido/packet_header.h"
#include "platform/failure.h"

#include <cstdint>
#include <string>

namespace msgview {

// The size of the header in front of the first message of a packet, and where in it the
// packet type word stands, as signed offsets into a file.
constexpr auto kPacketHeaderSize = static_cast<std::int64_t>(fido::kPacketHeaderSize);
constexpr auto kPacketTypeOffset = static_cast<std::int64_t>(fido::kPacketTypeOffset);

// What a file was expected to be, and what is said when reading it stopped at a read error.
struct FileKind {
    const char* name; // "a mail packet"
    const char* readError;
};
extern const FileKind kStoredMessage;
extern const FileKind kMailPacket;

// What talven-msg says of a file of kind `kind` that could not be read for the cause `failure`,
// which the host layer kept; `path` is as the user gave it (its drive letter is named when the
// drive is not mapped). A read that stopped after the open (`opened`) is a read error.
std::string readProblem(const std::string& path, bool opened, platform::Failure failure,
                        const FileKind& kind);

// A stored message file of `size` bytes, read in full, could not be read by the toolkit:
// `code` is the toolkit's.
std::string storedProblem(int code, std::int64_t size);

// What the start of a file tells of whether it is a mail packet at all, before any message is
// read: its size, the packet type word at offset 18 and the word after the 58-byte header
// (-1 each when it cannot be read).
struct PacketStart {
    std::int64_t size = 0;
    long packetType = -1;
    long firstWord = -1;
};

// "not a mail packet: " and the reason when the file is shorter than a header and its closing
// zero word, has a packet type other than 2, or holds after the header neither the closing
// zero word nor message type 2. Empty when it may be a packet, or a word cannot be read:
// reading the file then says why.
std::string notAMailPacket(const PacketStart& start);

// Reading message `number` of a packet, at `offset`, ended with `code`; the packet's type
// word `type` at that offset (-1 when unreadable) tells a damaged packet from one that was
// cut short. Empty for the closing zero word, which is the packet's proper end.
struct PacketStop {
    int code = 0;
    int number = 0;
    std::int64_t offset = 0;
    long type = -1;
};
// `size` is that of the packet, read in full.
std::string packetProblem(const PacketStop& stop, std::int64_t size);

// The end of the file came inside message `number`, in its string `field` ("subject"), before
// the NUL that closes it.
std::string cutInsideMessage(int number, const std::string& field);

} // namespace msgview
