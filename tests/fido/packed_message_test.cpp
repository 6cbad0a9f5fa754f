/*
 * Appends messages to packet files and reads them back, and checks both against records built by
 * hand. A record is seven words followed by date, receiver, sender, subject and text, each ended
 * by a NUL. The message keeps a packet offset that moves past each record written or read, so
 * repeated reads walk through the packet, and setting it to 0 starts again at the first message.
 * The error code stays until it is cleared, so tests that go on after a failure reset it or take
 * it with getError.
 */
#include "fido/fido_message.h"
#include "fido/packet_header.h"
#include "message_samples.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

using fido_test::sampleMessage;
using fido_test::word;

// Filler is enough here: readPacked steps over the header without checking what it holds.
const std::string kPacketHeader(fido::kPacketHeaderSize, 'H');
// The length is given because a string built from the bare literal would end at the first NUL and
// be empty.
const std::string kEndOfPacket("\0\0", 2);

// The seven words of a packed message: type 2, origNode, destNode, origNet, destNet,
// attribute, cost.
std::string packedWords(int origNode, int destNode, int origNet, int destNet) {
    // Fourteen bytes. Attribute and cost are fixed, so a test that compares a whole record must
    // set 0x0111 and 5 on its message.
    return word(2) + word(origNode) + word(destNode) + word(origNet) + word(destNet) +
           word(0x0111) + word(5);
}

// Covers what a record carries, so zones, points and times read are absent. The text must match
// without the kludge lines of sampleMessage, since appendPacked does not write those buffers into
// the record.
void expectPackedFields(const FidoMessage& read, const FidoMessage& written) {
    EXPECT_EQ(read.getOrigNode(), written.getOrigNode());
    EXPECT_EQ(read.getDestNode(), written.getDestNode());
    EXPECT_EQ(read.getOrigNet(), written.getOrigNet());
    EXPECT_EQ(read.getDestNet(), written.getDestNet());
    EXPECT_EQ(read.getAttribute(), written.getAttribute());
    EXPECT_EQ(read.getCost(), written.getCost());
    EXPECT_STREQ(read.getDateText(), written.getDateText());
    EXPECT_STREQ(read.getToName(), written.getToName());
    EXPECT_STREQ(read.getFromName(), written.getFromName());
    EXPECT_STREQ(read.getSubject(), written.getSubject());
    EXPECT_STREQ(read.getText(), written.getText());
}

TEST(PackedMessage, AppendsAndReadsMessagesOfAPacketInTurn) {
    const TempDir dir;
    dir.write("out.pkt", kPacketHeader);
    const std::string packet = dir / "out.pkt";
    FidoMessage first = sampleMessage();
    first.appendPacked(packet.c_str());
    // Appending leaves the offset at the end of the new record, which is also the end of the file.
    EXPECT_EQ(first.getPacketOffset(), static_cast<std::int32_t>(dir.read("out.pkt").size()));
    FidoMessage second;
    second.setFromName("Second");
    second.setDestination(FidoAddress("1:2/3"));
    second.appendPacked(packet.c_str()); // no text: an empty one
    EXPECT_EQ(first.error + second.error, fido::kNoError);
    // The closing word goes in after both appends. Appending adds at the end of the file, so a
    // message added later would land behind it.
    dir.write("out.pkt", dir.read("out.pkt") + kEndOfPacket);

    // No offset is set: a new message starts reading at the first record after the header.
    FidoMessage reader(packet.c_str());
    reader.readPacked();
    EXPECT_EQ(reader.error, fido::kNoError);
    expectPackedFields(reader, first);
    EXPECT_EQ(reader.getPacketOffset(), first.getPacketOffset());

    reader.readPacked();
    EXPECT_EQ(reader.error, fido::kNoError);
    EXPECT_STREQ(reader.getFromName(), "Second");
    EXPECT_EQ(reader.getDestNet(), 2);
    EXPECT_STREQ(reader.getText(), "");

    // The closing word is 0 where a record has 2. The failed read leaves the offset in front of
    // it, so trying again meets the same word.
    const std::int32_t end = reader.getPacketOffset();
    reader.readPacked();
    EXPECT_EQ(reader.error, fido::kNotPackedMessage);
    EXPECT_EQ(reader.getPacketOffset(), end);

    // Offset 0 stands for the first message, not for byte 0 of the header. The error has to be
    // cleared by hand, because a successful read would keep the earlier code.
    reader.setPacketOffset(0);
    reader.error = fido::kNoError;
    reader.readPacked();
    EXPECT_EQ(reader.error, fido::kNoError);
    EXPECT_STREQ(reader.getFromName(), fido_test::kLongSender.c_str());
}

TEST(PackedMessage, LeavesWhatThePackedFormDoesNotCarry) {
    const TempDir dir;
    FidoMessage written = sampleMessage();
    written.appendPacked((dir / "a.pkt").c_str());
    // appendPacked writes no packet header into the file it creates, so one is put in front before
    // the record can be read as part of a packet.
    dir.write("b.pkt", kPacketHeader + dir.read("a.pkt"));

    FidoMessage reader;
    reader.setTimesRead(4);
    reader.setDestination(FidoAddress("9:8/7.6"));
    reader.makePid("mine");
    reader.readPacked((dir / "b.pkt").c_str());
    EXPECT_EQ(reader.error, fido::kNoError);
    EXPECT_EQ(reader.getTimesRead(), 4);
    EXPECT_EQ(reader.getDestZone(), 9);
    EXPECT_EQ(reader.getDestPoint(), 6);
    // The net comes from the record and replaces 8, while zone 9 and point 6 stay from before the
    // read. A reader that needs them right must set them itself.
    EXPECT_EQ(reader.getDestNet(), 300);
    EXPECT_STREQ(reader.getPidLine(), "\1PID mine\r\n");
}

TEST(PackedMessage, AppendCreatesAMissingFileWithTheRecordOnly) {
    const TempDir dir;
    FidoMessage message;
    message.setOrigin(FidoAddress("2:250/100"));
    message.setDestination(FidoAddress("2:300/1"));
    message.setAttribute(0x0111);
    message.setCost(5);
    message.setDate(FidoDate(1993, 3, 5, 14, 7, 9));
    message.setToName("Bob");
    message.setFromName("Ann");
    message.setSubject("Hi");
    message.setText("Text");
    message.appendPacked((dir / "new.pkt").c_str());
    EXPECT_EQ(message.error, fido::kNoError);
    // The count 36 keeps the inner NULs: 20 for the date, 4 + 4 for the names, 3 for the subject
    // and 5 for the text. With the 14 bytes of words the record is 50 bytes long.
    const std::string record = packedWords(100, 1, 250, 300) +
                               std::string("05 Mar 93  14:07:09\0Bob\0Ann\0Hi\0Text\0", 36);
    EXPECT_EQ(dir.read("new.pkt"), record);
    EXPECT_EQ(message.getPacketOffset(), static_cast<std::int32_t>(record.size()));
}

// The end of the file ends a string just as a NUL does, and the strings after it come out empty
// without an error. Starting from sampleMessage shows that the old values are replaced.
TEST(PackedMessage, ReadsAPacketCutInTheMiddleOfAString) {
    const TempDir dir;
    dir.write("cut.pkt", kPacketHeader + packedWords(1, 2, 3, 4) + "05 Mar 93  14:0");
    FidoMessage message = sampleMessage();
    message.readPacked((dir / "cut.pkt").c_str());
    EXPECT_EQ(message.error, fido::kNoError);
    EXPECT_STREQ(message.getDateText(), "05 Mar 93  14:0");
    EXPECT_STREQ(message.getToName(), "");
    EXPECT_STREQ(message.getFromName(), "");
    EXPECT_STREQ(message.getSubject(), "");
    EXPECT_STREQ(message.getText(), "");
}

// The date keeps 19 of its 30 characters and the receiver 35 of its 50. The rest is read up to the
// NUL and dropped; otherwise it would spill into the next string and shift those that follow.
TEST(PackedMessage, SkipsTheRestOfAnOverlongString) {
    const TempDir dir;
    const std::string longName(50, 'n');
    dir.write("long.pkt", kPacketHeader + packedWords(1, 2, 3, 4) + std::string(30, 'd') + '\0' +
                              longName + '\0' + "Ann" + '\0' + "Hi" + '\0' + "Text" + '\0');
    FidoMessage message;
    message.readPacked((dir / "long.pkt").c_str());
    EXPECT_EQ(message.error, fido::kNoError);
    EXPECT_EQ(message.getDateText(), std::string(19, 'd'));
    EXPECT_EQ(message.getToName(), longName.substr(0, 35));
    EXPECT_STREQ(message.getFromName(), "Ann");
    EXPECT_STREQ(message.getSubject(), "Hi");
    EXPECT_STREQ(message.getText(), "Text");
}

TEST(PackedMessage, ReportsWordsThatCannotBeRead) {
    const TempDir dir;
    // Two node words are whole and the origin net has one byte of two. Words read before the cut
    // stay in the message, as the checks for 7 and 8 show.
    dir.write("p.pkt", kPacketHeader + word(2) + word(7) + word(8) + "x");
    FidoMessage message;
    message.readPacked((dir / "p.pkt").c_str());
    EXPECT_EQ(message.getError(), fido::kCutShort);
    EXPECT_EQ(message.getOrigNode(), 7);
    EXPECT_EQ(message.getDestNode(), 8);

    // Far past the end of this short file. getError has cleared the code of the read before, so
    // the next check sees this read alone.
    message.setPacketOffset(1000);
    message.readPacked();
    EXPECT_EQ(message.getError(), fido::kCutShort);

    // Thirty bytes are less than a header, so no message can begin in this file.
    dir.write("header.pkt", kPacketHeader.substr(0, 30));
    message.setPacketOffset(-1);
    message.readPacked((dir / "header.pkt").c_str());
    EXPECT_EQ(message.getError(), fido::kCutShort);

    message.readPacked((dir / "none.pkt").c_str());
    EXPECT_EQ(message.getError(), fido::kCannotOpen);
}

// /dev/full takes every write into the stream's buffer and refuses it at the flush.
// A file-size limit refuses the buffered bytes when they are flushed at the end.
TEST(PackedMessage, ReportsAFailedFlushAs103) {
    const TempDir dir;
    FidoMessage message = sampleMessage();
    {
        // Ten bytes are less than the words of one record, so it cannot fit. The inner block lifts
        // the limit before the result is checked, and the ASSERT stops the test where no limit
        // could be set, since the append would then succeed.
        const ScopedFileSizeLimit limit(10);
        ASSERT_TRUE(limit.applied());
        message.appendPacked((dir / "out.pkt").c_str());
    }
    EXPECT_EQ(message.error, fido::kCannotWrite);
}

} // namespace
