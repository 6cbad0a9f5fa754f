// Message files cut off at every length, as a full disk or a crash may leave them: the readers
// report what their tables say for each length and read nothing beyond the end.
#include "fido/fido_message.h"
#include "fido/packet_header.h"
#include "fido/stored_layout.h"
#include "message_samples.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fido_test::sampleMessage;

// The message type and the six words that follow it.
constexpr std::size_t kPackedWordsSize = 14;

TEST(CutFile, AStoredMessageReadsWithItsTextCutOnceItsHeaderIsWhole) {
    const TempDir dir;
    FidoMessage written = sampleMessage();
    written.writeStored((dir / "whole.msg").c_str());
    ASSERT_EQ(written.error, fido::kNoError);
    const std::string whole = dir.read("whole.msg");
    const std::string textArea =
        whole.substr(fido::stored::kHeaderSize, whole.size() - 1 - fido::stored::kHeaderSize);

    const std::string path = dir / "cut.msg";
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        dir.write("cut.msg", whole.substr(0, length));
        FidoMessage read;
        read.readStored(path.c_str());
        if (length < fido::stored::kHeaderSize) {
            EXPECT_EQ(read.error, fido::kCutShort);
            continue;
        }
        EXPECT_EQ(read.error, fido::kNoError);
        fido_test::expectSameHeader(read, written);
        ASSERT_NE(read.getText(), nullptr);
        EXPECT_EQ(read.getText(), textArea.substr(0, length - fido::stored::kHeaderSize));
    }
}

// The codes readPacked gives, call after call until the first error, for a packet cut to
// `length` whose messages start at `starts` and whose zero word is at `end`: a message needs
// its seven words, the rest may be cut; after a cut message the next call finds no type.
std::vector<int> expectedPacketCodes(std::size_t length, const std::vector<std::size_t>& starts,
                                     std::size_t end) {
    std::vector<int> codes;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t next = i + 1 < starts.size() ? starts[i + 1] : end;
        const bool wordsCut = length < starts[i] + kPackedWordsSize;
        codes.push_back(wordsCut ? fido::kCutShort : fido::kNoError);
        if (wordsCut)
            return codes;
        if (length < next) {
            codes.push_back(fido::kCutShort);
            return codes;
        }
    }
    codes.push_back(length < end + 2 ? fido::kCutShort : fido::kNotPackedMessage);
    return codes;
}

TEST(CutFile, APacketReadsWhatItsWordsAllowAndNoFurther) {
    const TempDir dir;
    dir.write("whole.pkt", std::string(fido::kPacketHeaderSize, 'H'));
    const std::string packet = dir / "whole.pkt";
    std::vector<std::size_t> starts{fido::kPacketHeaderSize};
    FidoMessage first = sampleMessage();
    first.appendPacked(packet.c_str());
    starts.push_back(static_cast<std::size_t>(first.getPacketOffset()));
    FidoMessage second = sampleMessage();
    second.setSubject("second");
    second.appendPacked(packet.c_str());
    ASSERT_EQ(first.error + second.error, fido::kNoError);
    const std::size_t end = static_cast<std::size_t>(second.getPacketOffset());
    const std::string whole = dir.read("whole.pkt") + std::string(2, '\0');

    const std::string path = dir / "cut.pkt";
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        dir.write("cut.pkt", whole.substr(0, length));
        FidoMessage read(path.c_str());
        std::vector<int> codes;
        do {
            read.readPacked();
            codes.push_back(read.getError());
        } while (codes.back() == fido::kNoError && codes.size() <= starts.size());
        EXPECT_EQ(codes, expectedPacketCodes(length, starts, end));
        if (length == whole.size()) {
            EXPECT_STREQ(read.getSubject(), "second");
        }
    }
}

} // namespace
