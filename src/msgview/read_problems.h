// Why a file could not be read, in words: the toolkit reports only a code, and the words
// here add what the code alone does not tell (a missing file, a directory, where a packet
// was cut).
#pragma once

#include <cstdint>
#include <string>

#include "msgview/file_facts.h"

namespace msgview {

// The message toolkit's codes for a failed read.
enum ReadError : int {
    kOpenFailed = 101,  // no such file, or it cannot be opened
    kTruncated = 102,   // the file ends inside a header
    kNotType2 = 104,    // no packed message here: the closing zero word, or damage
    kOutOfMemory = 105, // no memory for the text
};

// The size of the header in front of the first message of a packet.
constexpr std::int64_t kPacketHeaderSize = 58;

// The file could not be opened (code 101); `expected` says what it should have been ("a mail
// packet").
std::string openProblem(const FileFacts& facts, const char* expected);

// A stored message file could not be read: `code` is the toolkit's.
std::string storedProblem(int code, const FileFacts& facts);

// Reading message `number` of a packet, at `offset`, ended with `code`; the packet's type
// word `type` at that offset (-1 when unreadable) and its last byte (`lastByte`, -1 for none)
// tell a damaged packet from one that was cut short. Empty for the closing zero word, which
// is the packet's proper end.
struct PacketStop {
    int code = 0;
    int number = 0;
    std::int64_t offset = 0;
    long type = -1;
    int lastByte = -1;
};
std::string packetProblem(const PacketStop& stop, const FileFacts& facts);

} // namespace msgview
