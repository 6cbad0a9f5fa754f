/*
 * Exercises FidoMessage in memory: its field setters, the kludge lines built on request, the error
 * it keeps and its two ways of being copied. Setting an address does not touch a kludge line, so
 * the matching make call must follow for the line to show the change. Assignment brings over
 * header and text but leaves the target its own file name, packet offset and built lines, while
 * copy construction takes those as well. Nothing is written to disk: the one write call has no
 * file name and fails.
 */
#include "fido/attributes.h"
#include "fido/fido_message.h"
#include "fido/version.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An absent text or file name is a null pointer, not an empty string, so callers must test for it;
// the header texts and kludge lines are empty strings. Offset -1 means no place in a packet.
TEST(FidoMessage, StartsEmpty) {
    const FidoMessage message;
    EXPECT_STREQ(message.getFromName(), "");
    EXPECT_STREQ(message.getSubject(), "");
    EXPECT_STREQ(message.getDateText(), "");
    EXPECT_EQ(message.getAttribute(), 0);
    EXPECT_STREQ(message.getDestination().getText(), "0/0.0");
    EXPECT_EQ(message.getText(), nullptr);
    EXPECT_STREQ(message.getIntlLine(), "");
    EXPECT_EQ(message.getPacketOffset(), -1);
    EXPECT_EQ(message.getFileName(), nullptr);
    EXPECT_EQ(message.error, fido::kNoError);
    EXPECT_STREQ(FidoMessage("18.msg").getFileName(), "18.msg");
}

// INTL names the destination first, then the origin, and writes a zone even when it is 0. It has
// no room for points; the destination's goes into TOPT.
TEST(FidoMessage, BuildsIntlAndToptFromTheCurrentAddresses) {
    FidoMessage message;
    message.setOrigin(FidoAddress("2:250/100"));
    message.makeIntl();
    EXPECT_STREQ(message.getIntlLine(), "\1INTL 0:0/0 2:250/100\r\n");

    message.setDestination(FidoAddress("2:250/1"));
    // A line shows the addresses of its last build until it is built again.
    EXPECT_STREQ(message.getIntlLine(), "\1INTL 0:0/0 2:250/100\r\n");
    message.makeIntl();
    message.makeTopt();
    EXPECT_STREQ(message.getIntlLine(), "\1INTL 2:250/1 2:250/100\r\n");
    EXPECT_STREQ(message.getToptLine(), "");

    message.setDestination(FidoAddress("2:250/1.7"));
    message.makeTopt();
    EXPECT_STREQ(message.getToptLine(), "\1TOPT 7\r\n");
    // Building for an address without a point empties the line made before. Otherwise the message
    // would still be directed to point 7.
    message.setDestination(FidoAddress("2:250/1"));
    message.makeTopt();
    EXPECT_STREQ(message.getToptLine(), "");
}

// FMPT does for the origin what TOPT does for the destination: point 0 gives no line.
TEST(FidoMessage, BuildsFmptOnlyForAnOriginPoint) {
    FidoMessage message;
    message.setOrigin(FidoAddress("2:250/100"));
    message.makeFmpt();
    EXPECT_STREQ(message.getFmptLine(), "");
    message.setOrigin(FidoAddress("2:250/100.3"));
    message.makeFmpt();
    EXPECT_STREQ(message.getFmptLine(), "\1FMPT 3\r\n");
}

// A point counts as present when it is not 0, so negative ones get a line too. The -32768 values
// are the longest a 16-bit number can print, which the INTL line must have room for.
TEST(FidoMessage, PrintsNegativeNumbersInKludgeLines) {
    FidoMessage message;
    message.setDestination(FidoAddress(-1, -2, -3, -4));
    message.setOrigin(FidoAddress(-32768, 5, -32768, -5));
    message.makeIntl();
    message.makeTopt();
    message.makeFmpt();
    EXPECT_STREQ(message.getIntlLine(), "\1INTL -1:-2/-3 -32768:5/-32768\r\n");
    EXPECT_STREQ(message.getToptLine(), "\1TOPT -4\r\n");
    EXPECT_STREQ(message.getFmptLine(), "\1FMPT -5\r\n");
}

// Null and the empty string differ: null asks for the built-in program name and version, while an
// empty string is used as it is.
TEST(FidoMessage, BuildsPidLines) {
    FidoMessage message;
    message.makePid(nullptr);
    EXPECT_STREQ(message.getPidLine(), "\1PID TALVEN 0.99\r\n");
    message.makePid("");
    EXPECT_STREQ(message.getPidLine(), "\1PID \r\n");
    message.makePid(fido::kProgramName);
    EXPECT_EQ(std::string(message.getPidLine()),
              "\1PID " + std::string(fido::kProgramName) + "\r\n");
    // A long name is cut to 64 characters before the line end is added, so the line still closes
    // properly.
    message.makePid(std::string(200, 'p').c_str());
    EXPECT_EQ(message.getPidLine(), "\1PID " + std::string(64, 'p') + "\r\n");
}

TEST(FidoMessage, CutsTextsToTheirFields) {
    // Pairs each setter with its getter so that one loop can test all three; capacity leaves out
    // the closing NUL, so 35 goes with a stored field of 36 bytes.
    struct Field {
        void (FidoMessage::*set)(const char*);
        const char* (FidoMessage::*get)() const;
        std::size_t capacity;
    };
    const Field fields[] = {{&FidoMessage::setFromName, &FidoMessage::getFromName, 35},
                            {&FidoMessage::setToName, &FidoMessage::getToName, 35},
                            {&FidoMessage::setSubject, &FidoMessage::getSubject, 71}};
    FidoMessage message;
    for (const Field& field : fields) {
        SCOPED_TRACE(field.capacity);
        const std::string exact(field.capacity, 'x');
        (message.*field.set)(exact.c_str());
        // A text of exactly the capacity must survive whole; two characters more are cut off
        // again, and null empties the field.
        EXPECT_EQ((message.*field.get)(), exact);
        (message.*field.set)((exact + "yz").c_str());
        EXPECT_EQ((message.*field.get)(), exact);
        (message.*field.set)(nullptr);
        EXPECT_STREQ((message.*field.get)(), "");
    }
}

// Each setter is handed a pointer obtained from the same message, so it must take its copy before
// it overwrites or frees the old value.
TEST(FidoMessage, TakesItsOwnTextsBack) {
    FidoMessage message;
    message.setSubject("files");
    message.setText("body");
    message.setFileName("1.msg");
    message.setSubject(message.getSubject());
    message.setText(message.getText());
    message.setFileName(message.getFileName());
    EXPECT_STREQ(message.getSubject(), "files");
    EXPECT_STREQ(message.getText(), "body");
    EXPECT_STREQ(message.getFileName(), "1.msg");
}

TEST(FidoMessage, TakesDateAndAddressesFromTheirObjects) {
    FidoMessage message;
    message.setDate(FidoDate(1993, 3, 5, 14, 7, 9));
    message.setOrigin(FidoAddress("2:250/100.3"));
    EXPECT_STREQ(message.getDateText(), "05 Mar 93  14:07:09");
    EXPECT_EQ(message.getDate().getTime(), FidoDate(1993, 3, 5, 14, 7, 9).getTime());
    EXPECT_STREQ(message.getOrigin().getText(), "2:250/100.3");
    EXPECT_EQ(message.getOrigPoint(), 3);
}

// The setters that succeed after the failed write do not hide its error. getError hands the code
// over and clears it, so a second call finds none; a caller that needs the code again must keep
// it.
TEST(FidoMessage, KeepsAnErrorUntilGetErrorReadsIt) {
    FidoMessage message;
    message.writeStored(); // no file name
    message.setSubject("later work");
    message.setText("body");
    EXPECT_EQ(message.getError(), fido::kCannotOpen);
    EXPECT_EQ(message.getError(), fido::kNoError);
}

TEST(FidoMessage, AssignmentCopiesHeaderAndTextOnly) {
    FidoMessage source("source.msg");
    source.setFromName("Ann");
    source.setDestination(FidoAddress("2:250/1.7"));
    source.setAttribute(fido::attribute::kPrivate | fido::attribute::kLocal);
    source.setNextReply(9);
    source.setText("hello");
    source.makePid(nullptr);
    source.setPacketOffset(100);

    FidoMessage target("target.msg");
    // Gives the target a line of its own, built from zero addresses, to show below that assignment
    // neither replaces nor rebuilds it.
    target.makeIntl();
    target = source;
    EXPECT_STREQ(target.getFromName(), "Ann");
    EXPECT_STREQ(target.getDestination().getText(), "2:250/1.7");
    EXPECT_EQ(target.getAttribute(), 0x0101);
    EXPECT_EQ(target.getNextReply(), 9);
    EXPECT_STREQ(target.getText(), "hello");
    // The texts are equal but the pointers differ: each message holds its own copy, so changing or
    // destroying one leaves the other whole.
    EXPECT_NE(target.getText(), source.getText());
    EXPECT_STREQ(target.getIntlLine(), "\1INTL 0:0/0 0:0/0\r\n");
    EXPECT_STREQ(target.getPidLine(), "");
    EXPECT_STREQ(target.getFileName(), "target.msg");
    EXPECT_EQ(target.getPacketOffset(), -1);

    // A source without text must take away the target's old one, leaving null and not an empty
    // string.
    source.setText(nullptr);
    target = source;
    EXPECT_EQ(target.getText(), nullptr);
}

// Unlike assignment, the copy also takes the PID line, the file name and the packet offset, so it
// refers to the same file and place as its source.
TEST(FidoMessage, CopyConstructionCopiesEverything) {
    FidoMessage source("source.msg");
    source.setSubject("files");
    source.setText("hello");
    source.makePid("X");
    source.setPacketOffset(100);
    const FidoMessage copy(source);
    EXPECT_STREQ(copy.getSubject(), "files");
    EXPECT_STREQ(copy.getText(), "hello");
    EXPECT_STREQ(copy.getPidLine(), "\1PID X\r\n");
    EXPECT_STREQ(copy.getFileName(), "source.msg");
    EXPECT_EQ(copy.getPacketOffset(), 100);
}

} // namespace
