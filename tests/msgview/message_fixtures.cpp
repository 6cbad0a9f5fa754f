/*
 * Builds test messages with the toolkit and writes them to disk in two forms, a stored message
 * file or a packet. A packet is put together by appending: first the hand-made header, then each
 * message through appendPacked, then the closing zero word. The returned offsets assume that the
 * header starts the file, so the path must not exist yet or must be empty.
 */
#include "message_fixtures.h"

#include "fido/fido_address.h"
#include "fido/fido_date.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

void appendBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// The toolkit's reader skips it; talven-msg looks at its packet type. Words are little-endian:
// origin node, destination node, then the date, the packet type 2 at offset 18, origin net and
// destination net.
std::string packetHeader() {
    std::string header(58, '\0');
    // Stores the low byte first: 1993 is 0x07C9 and becomes C9 07.
    const auto word = [&](std::size_t at, unsigned value) {
        header[at] = static_cast<char>(value & 0xff);
        header[at + 1] = static_cast<char>(value >> 8);
    };
    word(0, 100);
    word(2, 1);
    word(4, 1993);
    // The month counts from zero, so 2 is March, as in the date that netmail sets.
    word(6, 2);
    word(8, 5);
    word(10, 14);
    word(12, 7);
    word(14, 9);
    word(18, 2);
    word(20, 250);
    word(22, 250);
    return header;
}

FidoMessage netmail(const char* from, const char* to, const char* subject, const char* text) {
    FidoMessage message;
    message.setFromName("Ann Sysop");
    message.setToName("Bob Hub");
    message.setOrigin(FidoAddress(from));
    message.setDestination(FidoAddress(to));
    message.setSubject(subject);
    message.setDate(FidoDate(93, 3, 5, 14, 7, 9));
    message.setText(text);
    return message;
}

void writeStoredMessage(FidoMessage& message, const std::string& path) {
    message.writeStored(path.c_str());
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_EQ(message.getError(), fido::kNoError) << path;
}

std::vector<std::int64_t> writePacket(std::vector<FidoMessage>& messages, const std::string& path) {
    std::vector<std::int64_t> offsets;
    appendBytes(path, packetHeader());
    std::int64_t next = 58;
    for (FidoMessage& message : messages) {
        offsets.push_back(next);
        message.appendPacked(path.c_str());
        EXPECT_EQ(message.getError(), fido::kNoError) << path;
        // After the append this is where the following message will begin.
        next = message.getPacketOffset();
    }
    appendBytes(path, std::string(2, '\0'));
    return offsets;
}
