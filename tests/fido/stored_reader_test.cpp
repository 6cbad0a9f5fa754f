/*
 * Reads stored message files, some written by writeStored and others laid down byte by byte, and
 * checks what the message holds afterwards. A file is a 190-byte header followed by text up to its
 * first NUL or the end of the file. readStored empties the header fields and the text first and
 * then fills them, so after a failure the message holds what was read and not its old content.
 * Kludge lines found in the file stay at the front of the text.
 */
#include "fido/fido_message.h"
#include "message_samples.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fido_test::sampleMessage;
using fido_test::zeroFilled;

TEST(StoredReader, ReadsBackWhatTheWriterWrote) {
    const TempDir dir;
    FidoMessage written = sampleMessage();
    written.writeStored((dir / "18.msg").c_str());
    ASSERT_EQ(written.error, fido::kNoError);

    FidoMessage read((dir / "18.msg").c_str());
    // Set before the read to show that reading leaves them alone.
    read.makePid("mine");
    read.setPacketOffset(77);
    read.readStored();
    EXPECT_EQ(read.error, fido::kNoError);
    fido_test::expectSameHeader(read, written);
    EXPECT_EQ(read.getText(), fido_test::kSampleKludges + written.getText());
    // The lines are text now; the kludge buffers and the packet offset are not touched.
    EXPECT_STREQ(read.getIntlLine(), "");
    EXPECT_STREQ(read.getPidLine(), "\1PID mine\r\n");
    EXPECT_EQ(read.getPacketOffset(), 77);
}

// The clearing comes before the file is opened, so a failed read costs the caller the old message.
// The text is then null, not an empty string.
TEST(StoredReader, ClearsTheMessageEvenWhenTheFileIsMissing) {
    const TempDir dir;
    FidoMessage message = sampleMessage();
    message.readStored((dir / "none.msg").c_str());
    EXPECT_EQ(message.error, fido::kCannotOpen);
    fido_test::expectSameHeader(message, FidoMessage());
    EXPECT_EQ(message.getText(), nullptr);
}

TEST(StoredReader, KeepsTheCompleteFieldsOfAShortFileAndReports102) {
    const TempDir dir;
    // Two whole fields of 36 bytes, then 8 of the subject's 72. A field that is not complete is
    // dropped rather than kept in part, so the subject is empty.
    dir.write("short.msg", zeroFilled("Ann", 36) + zeroFilled("Bob", 36) + "cut subj");
    FidoMessage message = sampleMessage();
    message.readStored((dir / "short.msg").c_str());
    EXPECT_EQ(message.error, fido::kCutShort);
    EXPECT_STREQ(message.getFromName(), "Ann");
    EXPECT_STREQ(message.getToName(), "Bob");
    EXPECT_STREQ(message.getSubject(), "");
    EXPECT_EQ(message.getText(), nullptr);

    dir.write("189.msg", std::string(189, '\0'));
    message.readStored((dir / "189.msg").c_str());
    EXPECT_EQ(message.getError(), fido::kCutShort);
}

// With no NUL in the header, each string gives up its last byte: 36 becomes 35, 72 becomes 71 and
// 20 becomes 19. The words are plain bytes, so two 'A's read as 0x4141.
TEST(StoredReader, EndsFieldsWithoutNulAtTheirWidth) {
    const TempDir dir;
    std::string file = std::string(190, 'A');
    file += "text without its NUL";
    dir.write("full.msg", file);
    FidoMessage message;
    message.readStored((dir / "full.msg").c_str());
    EXPECT_EQ(message.error, fido::kNoError);
    EXPECT_EQ(message.getFromName(), std::string(35, 'A'));
    EXPECT_EQ(message.getSubject(), std::string(71, 'A'));
    EXPECT_EQ(message.getDateText(), std::string(19, 'A'));
    EXPECT_EQ(message.getAttribute(), 0x4141);
    EXPECT_STREQ(message.getText(), "text without its NUL");
}

TEST(StoredReader, EndsTheTextAtItsFirstNul) {
    const TempDir dir;
    // Not nul.msg: on Windows that name is the null device.
    dir.write("zero.msg", std::string(190, '\0') + std::string("first\0second", 12));
    FidoMessage message;
    message.readStored((dir / "zero.msg").c_str());
    EXPECT_STREQ(message.getText(), "first");
}

TEST(StoredReader, ReadsTextsOfMegabytes) {
    const TempDir dir;
    // The odd 7 bytes keep the size from being a multiple of a usual block size, so the last block
    // is a partial one.
    std::string body(3 * 1024 * 1024 + 7, 'x');
    // A marker every 1000 bytes, such as 'm' at 1000 (1000 % 26 = 12), makes a lost, doubled or
    // swapped block visible, which plain 'x' would hide.
    for (std::size_t i = 0; i < body.size(); i += 1000)
        body[i] = static_cast<char>('a' + i % 26);
    dir.write("big.msg", std::string(190, '\0') + body);
    FidoMessage message;
    message.readStored((dir / "big.msg").c_str());
    EXPECT_EQ(message.error, fido::kNoError);
    // A plain comparison keeps a failure from printing megabytes of text.
    EXPECT_TRUE(message.getText() == body);
}

} // namespace
