// Reading a packet message after message: the file opened for one message serves the next,
// sees what was appended meanwhile, and is let go when the reading jumps or changes files.
#include "fido/fido_message.h"
#include "fido/packet_header.h"
#include "support/faulty_os.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const std::string kPacketHeader(fido::kPacketHeaderSize, 'H');

FidoMessage fromSender(const char* name) {
    FidoMessage message;
    message.setFromName(name);
    message.setText(name);
    return message;
}

// A packet at `path` holding one message from each sender, in order, without the closing word.
void writePacket(const TempDir& dir, const std::string& name,
                 std::initializer_list<const char*> senders) {
    dir.write(name, kPacketHeader);
    for (const char* sender : senders) {
        FidoMessage message = fromSender(sender);
        message.appendPacked((dir / name).c_str());
        ASSERT_EQ(message.getError(), fido::kNoError);
    }
}

TEST(PacketReading, AWholePacketTakesOneOpenWithOrWithoutItsPathGivenAgain) {
    for (const bool pathEachTime : {false, true}) {
        SCOPED_TRACE(pathEachTime);
        const TempDir dir;
        writePacket(dir, "a.pkt", {"First", "Second", "Third"});
        const std::string path = dir / "a.pkt";
        FidoMessage reader(path.c_str());
        const FaultyOs counting;
        for (const char* sender : {"First", "Second", "Third"}) {
            reader.readPacked(pathEachTime ? path.c_str() : nullptr);
            ASSERT_EQ(reader.getError(), fido::kNoError);
            EXPECT_STREQ(reader.getFromName(), sender);
        }
        reader.readPacked(pathEachTime ? path.c_str() : nullptr);
        EXPECT_EQ(reader.getError(), fido::kCutShort);
        EXPECT_EQ(counting.count(platform::Call::OpenFile), 1);
    }
}

// What stands between two reads decides which message the second one takes.
TEST(PacketReading, TheNextReadFollowsTheFileTheOffsetAndTheName) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&, FidoMessage&)> between;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing but the message appended", [](const TempDir&, FidoMessage&) {}, "Second"},
        {"the offset set back to the first message",
         [](const TempDir&, FidoMessage& reader) { reader.setPacketOffset(0); }, "First"},
        {"another packet named",
         [](const TempDir& dir, FidoMessage& reader) {
             reader.setFileName((dir / "b.pkt").c_str());
             reader.setPacketOffset(0);
         },
         "Other"},
        {"a stored message read in between",
         [](const TempDir& dir, FidoMessage& reader) {
             reader.readStored((dir / "none.msg").c_str());
             reader.getError();
             reader.setFileName((dir / "a.pkt").c_str());
         },
         "Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        writePacket(dir, "a.pkt", {"First"});
        writePacket(dir, "b.pkt", {"Other"});
        FidoMessage reader((dir / "a.pkt").c_str());
        reader.readPacked();
        ASSERT_EQ(reader.getError(), fido::kNoError);

        // Appended after the first read reached the end of the file.
        FidoMessage second = fromSender("Second");
        second.appendPacked((dir / "a.pkt").c_str());
        ASSERT_EQ(second.getError(), fido::kNoError);
        c.between(dir, reader);

        reader.readPacked();
        ASSERT_EQ(reader.getError(), fido::kNoError);
        EXPECT_STREQ(reader.getFromName(), c.expected);
        EXPECT_STREQ(reader.getText(), c.expected);
    }
}

} // namespace
