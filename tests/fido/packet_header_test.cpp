// The type 2+ packet header byte by byte, and the check that decides whether a packet found on
// disk may be added to.
#include "fido/fido_message.h"
#include "fido/packet_header.h"
#include "fido/version.h"
#include "message_samples.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fido_test::word;

// Compares packet headers and packed messages with byte strings put together by hand, and runs
// isSoundPacket over whole and damaged packets. onePacked supplies a message, and packet puts a
// header before whatever body a case gives it. The closing word is left to each case, because its
// absence is one of the things tested. bytesAt cuts a single field out of a header.
std::string bytesAt(const std::string& header, std::size_t offset, std::size_t count) {
    return header.substr(offset, count);
}

TEST(PacketHeader, EveryFieldStandsAtItsOffset) {
    // 5 Mar 2026 14:07:09 in UTC, the zone every test of this program runs in.
    const FidoDate date(2026, 3, 5, 14, 7, 9);
    // The two addresses differ in every part, so that swapped fields show. The header counts
    // months from 0, which is why March is expected as word(2) after the year.
    const std::string header =
        fido::packetHeader(FidoAddress(2, 250, 100, 3), FidoAddress(3, 10, 2, 7), date, "Pw");
    ASSERT_EQ(header.size(), 58u);
    // The product code is 0x00FE, split over two bytes; the revision is the program's version.
    const std::string expected =
        word(100) + word(2) + word(2026) + word(2) + word(5) + word(14) + word(7) + word(9) +
        word(0) + word(2) + word(250) + word(10) + std::string(1, '\xFE') +
        std::string(1, static_cast<char>(fido::kVersionMajor)) + std::string("Pw\0\0\0\0\0\0", 8) +
        word(2) + word(3) + word(0) + word(0x0100) + std::string(1, '\0') +
        std::string(1, static_cast<char>(fido::kVersionMinor)) + word(0x0001) + word(2) + word(3) +
        word(3) + word(7) + std::string(4, '\0');
    EXPECT_EQ(header, expected);
}

TEST(PacketHeader, APasswordFillsEightBytesAtMost) {
    const FidoDate date(2026, 1, 1, 0, 0, 0);
    const FidoAddress node(2, 250, 1, 0);
    // Twelve words and two single bytes stand before the password: 24 + 2 = 26. A short password
    // is filled up with zeros; a ten-letter one loses its last two letters, which would otherwise
    // push the later fields along.
    EXPECT_EQ(bytesAt(fido::packetHeader(node, node, date, ""), 26, 8), std::string(8, '\0'));
    EXPECT_EQ(bytesAt(fido::packetHeader(node, node, date, "ABCDEFGHIJ"), 26, 8), "ABCDEFGH");
    EXPECT_EQ(fido::packetHeader(node, node, date, "ABCDEFGHIJ").size(), 58u);
}

std::string onePacked() {
    FidoMessage message;
    message.setSubject("b.zip ");
    message.setText("Hello\r");
    return message.packedBytes();
}

std::string packet(const std::string& body) {
    return fido::packetHeader(FidoAddress(2, 250, 100, 0), FidoAddress(2, 250, 1, 0),
                              FidoDate(2026, 1, 1, 0, 0, 0), "") +
           body;
}

TEST(SoundPacket, OnlyAType2HeaderReadingToItsClosingWordAtTheEnd) {
    const std::string message = onePacked();
    const std::string end = fido::packetEnd();
    struct Case {
        const char* name;
        std::string bytes;
        bool sound;
    };
    // Nine words stand before the packet type, so its low byte is at offset 18.
    std::string otherType = packet(message + end);
    otherType[18] = 1;
    // A packet without messages is sound as long as the closing word follows the header. Cutting
    // three bytes off a message takes away the zero that ends its text, and the type 3 case
    // replaces only the message's first word.
    const Case cases[] = {
        {"empty packet", packet(end), true},
        {"two messages", packet(message + message + end), true},
        {"empty file", "", false},
        {"header alone", packet(""), false},
        {"no closing word", packet(message), false},
        {"cut inside a message", packet(message.substr(0, message.size() - 3)), false},
        {"bytes after the closing word", packet(message + end + "x"), false},
        {"half a closing word", packet(message + std::string(1, '\0')), false},
        {"packet type 1", otherType, false},
        {"a message of type 3", packet(word(3) + message.substr(2) + end), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fido::isSoundPacket(c.bytes), c.sound) << c.name;
}

TEST(PackedBytes, AreWhatAppendPackedWrites) {
    FidoMessage message;
    message.setOrigin(FidoAddress(2, 250, 100, 0));
    message.setDestination(FidoAddress(2, 250, 1, 0));
    message.setFromName("Robot");
    message.setToName("Sysop");
    message.setSubject("b.zip ");
    message.setText(("\1PID " + std::string(fido::kProgramName) + "\r\nHi\r\n").c_str());
    message.setAttribute(0x0213);
    // The recipient's name comes before the sender's, and the zero in front of it is the empty
    // date, as none was set. The length is given because the literal holds zeros: 1 + 6 + 6 + 7 =
    // 20, with the space that ends the subject kept.
    const std::string expected =
        word(2) + word(100) + word(1) + word(250) + word(250) + word(0x0213) + word(0) +
        std::string("\0Sysop\0Robot\0b.zip \0", 20) + "\1PID " + std::string(fido::kProgramName) +
        "\r\nHi\r\n" + std::string(1, '\0');
    EXPECT_EQ(message.packedBytes(), expected);
}

} // namespace
