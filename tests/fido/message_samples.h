// A message with every header field and kludge line set, the bytes it should give on disk,
// and a comparison of the seventeen header fields.
#pragma once

#include "fido/fido_message.h"
#include "fido/version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace fido_test {

// A sender name that fills its field to the last character before the NUL.
inline const std::string kLongSender(35, 'S');

// The addresses are set before the make calls, which read them at that moment. Origin and
// destination differ in net, node and point, so a mix-up of those fields shows in the bytes. Each
// call returns a new message with the same content.
inline FidoMessage sampleMessage() {
    FidoMessage message;
    message.setFromName(kLongSender.c_str());
    message.setToName("Bob Receiver");
    message.setSubject("/out/B.ZIP /out/C.ZIP ");
    message.setDate(FidoDate(1993, 3, 5, 14, 7, 9));
    message.setTimesRead(1);
    message.setOrigin(FidoAddress("2:250/100.3"));
    message.setDestination(FidoAddress("2:300/1.7"));
    message.setCost(5);
    // Above the signed 16-bit range, with two unequal bytes, so a wrong sign or byte order would
    // show.
    message.setReplyTo(0xFFFE);
    message.setAttribute(0x0111);
    message.setNextReply(8);
    message.makeIntl();
    message.makeTopt();
    message.makeFmpt();
    message.makePid(fido::kProgramName);
    message.setText("Hello\r\nfiles follow\r\n");
    return message;
}

// Pads with NULs to the field's width; a text longer than the width would be cut without notice.
inline std::string zeroFilled(const std::string& text, std::size_t width) {
    std::string field = text;
    field.resize(width, '\0');
    return field;
}

// The low byte comes first whatever the machine's own order: 0x0111 gives the bytes 11 and 01.
inline std::string word(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// FMPT stands before TOPT although sampleMessage builds them the other way round: the order of the
// make calls does not decide the order on disk. The octal \1 matters before FMPT, since a hex
// escape would take the F as a further digit.
inline const std::string kSampleKludges =
    "\1INTL 2:300/1 2:250/100\r\n\1FMPT 3\r\n\1TOPT 7\r\n\1PID " + std::string(fido::kProgramName) +
    "\r\n";

// The stored message file of sampleMessage, written out by hand.
inline std::string sampleStoredFile() {
    // Texts of 36, 36, 72 and 20 bytes, then thirteen words, make a header of 190 bytes. The words
    // run: times read, destination node, origin node, cost, origin net, destination net, both
    // zones and both points with the destination first, reply to, attribute, next reply. The
    // kludge lines and the text follow, closed by a single NUL.
    return zeroFilled(kLongSender, 36) + zeroFilled("Bob Receiver", 36) +
           zeroFilled("/out/B.ZIP /out/C.ZIP ", 72) + zeroFilled("05 Mar 93  14:07:09", 20) +
           word(1) + word(1) + word(100) + word(5) + word(250) + word(300) + word(2) + word(2) +
           word(7) + word(3) + word(0xFFFE) + word(0x0111) + word(8) + kSampleKludges +
           "Hello\r\nfiles follow\r\n" + std::string(1, '\0');
}

// Text, kludge lines, file name and error are not compared, so a message whose text was cut can
// still match. EXPECT lets one call report every field that differs.
inline void expectSameHeader(const FidoMessage& a, const FidoMessage& b) {
    EXPECT_STREQ(a.getFromName(), b.getFromName());
    EXPECT_STREQ(a.getToName(), b.getToName());
    EXPECT_STREQ(a.getSubject(), b.getSubject());
    EXPECT_STREQ(a.getDateText(), b.getDateText());
    EXPECT_EQ(a.getTimesRead(), b.getTimesRead());
    EXPECT_EQ(a.getDestNode(), b.getDestNode());
    EXPECT_EQ(a.getOrigNode(), b.getOrigNode());
    EXPECT_EQ(a.getCost(), b.getCost());
    EXPECT_EQ(a.getOrigNet(), b.getOrigNet());
    EXPECT_EQ(a.getDestNet(), b.getDestNet());
    EXPECT_EQ(a.getDestZone(), b.getDestZone());
    EXPECT_EQ(a.getOrigZone(), b.getOrigZone());
    EXPECT_EQ(a.getDestPoint(), b.getDestPoint());
    EXPECT_EQ(a.getOrigPoint(), b.getOrigPoint());
    EXPECT_EQ(a.getReplyTo(), b.getReplyTo());
    EXPECT_EQ(a.getAttribute(), b.getAttribute());
    EXPECT_EQ(a.getNextReply(), b.getNextReply());
}

} // namespace fido_test
