// Messages held behind a packet's closing word (an announcement waiting for its files to be
// logged), in-process on real files: no tosser reads them while they wait; released, they are
// the packet's own; dropped, the packet is as it was; what a run stopped in between left is
// released by the next when its list was logged, and written over when it was not.
#include "driver/mail/outbound_node.h"
#include "fido/fido_message.h"
#include "fido/packet_header.h"
#include "support/temp_dir.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

const FidoAddress kOrigin("2:250/100");
// Net 250 is 00fa in hex and node 5 is 0005, hence the packet name 00fa0005.out.
const FidoAddress kUplink("2:250/5");

// One packed message without packet header or closing word, so it can be joined into a packet or
// handed to holdMessages.
std::string packedWithSubject(const char* subject) {
    FidoMessage message;
    message.setSubject(subject);
    message.setText("AREA:NEWFILES\r");
    return message.packedBytes();
}

// An outbound whose uplink packet already holds one message, "old". Its bytes are kept for
// comparison after a drop, and the packet memory stands outside the node, so it outlasts one node
// and is there for the next.
struct HeldSetup {
    TempDir dir;
    driver::OutboundSetup setup;
    std::optional<driver::PacketMemory> memory;
    driver::CollectedWarnings warnings;
    platform::EntryFinder entries;
    std::string packet; // the packet as it stands before, with one message

    HeldSetup() {
        setup.directory = dir.path();
        setup.zone = 2;
        setup.origin = kOrigin;
        setup.packets = false; // a hatch: only the uplink gets a packet
        packet = fido::packetHeader(kOrigin, kUplink, setup.date, "") + packedWithSubject("old") +
                 fido::packetEnd();
        dir.write("00fa0005.out", packet);
    }
    std::unique_ptr<driver::OutboundNode> openUplink() {
        auto node =
            std::make_unique<driver::OutboundNode>(setup, kUplink, memory, warnings, entries);
        // Needed before open, as setup.packets is off. A failed open is only noted here, since
        // ASSERT cannot stand in a function that returns a value.
        node->withPacket();
        EXPECT_FALSE(node->open().isFatal());
        return node;
    }
    std::string bytes() const { return dir.read("00fa0005.out"); }
};

// The subjects of the messages a tosser reads, up to the closing word.
std::string subjects(const std::string& packet) {
    std::string list;
    const std::optional<std::size_t> end = fido::closingWordEnd(packet);
    EXPECT_TRUE(end.has_value());
    std::size_t at = fido::kPacketHeaderSize;
    // The closing word is two bytes, so the walk ends when `at + 2` reaches its end; with no
    // message in the packet that is at once, and the list stays empty.
    while (end && at + 2 < *end) {
        // A packed message has 14 fixed bytes, then date, addressee, sender, subject and text,
        // each ended by a NUL. Field 3 is the subject, and the fifth step lands on the next
        // message.
        at += 14;
        for (int field = 0; field < 5; ++field) {
            const std::size_t stop = packet.find('\0', at);
            if (field == 3)
                list += packet.substr(at, stop - at) + " ";
            at = stop + 1;
        }
    }
    return list;
}

const auto kNeverLogged = [](const std::string&) { return false; };

TEST(HeldMessages, WaitUnreadThenAreReleasedOrDropped) {
    {
        HeldSetup held;
        auto node = held.openUplink();
        ASSERT_FALSE(
            node->holdMessages(packedWithSubject("new"), "LIST\n", kNeverLogged).isFatal());
        EXPECT_EQ(subjects(held.bytes()), "old ") << "held messages are read by no tosser";
        // Holding leaves the old packet's bytes as they were, closing word included, which is why
        // a reader still stops after "old".
        EXPECT_EQ(held.bytes().compare(0, held.packet.size(), held.packet), 0);
        ASSERT_FALSE(node->releaseHeld().isFatal());
        EXPECT_TRUE(fido::isSoundPacket(held.bytes()));
        EXPECT_EQ(subjects(held.bytes()), "old new ");
    }
    {
        HeldSetup held;
        auto node = held.openUplink();
        ASSERT_FALSE(
            node->holdMessages(packedWithSubject("new"), "LIST\n", kNeverLogged).isFatal());
        node->dropHeld();
        EXPECT_EQ(held.bytes(), held.packet);
    }
    {
        HeldSetup held;
        std::filesystem::remove(held.dir / "00fa0005.out");
        auto node = held.openUplink();
        ASSERT_FALSE(
            node->holdMessages(packedWithSubject("new"), "LIST\n", kNeverLogged).isFatal());
        EXPECT_EQ(subjects(held.bytes()), "") << "a new packet with no message yet";
        node->dropHeld();
        EXPECT_FALSE(held.dir.exists("00fa0005.out")) << "the packet made for them goes too";
    }
}

TEST(HeldMessages, WhatAStoppedRunHeldIsReleasedOnlyWhenItsListWasLogged) {
    for (const bool logged : {true, false}) {
        SCOPED_TRACE(logged ? "its files were logged" : "they were not");
        HeldSetup held;
        {
            auto stopped = held.openUplink();
            ASSERT_FALSE(
                stopped->holdMessages(packedWithSubject("earlier"), "EARLIER LIST\n", kNeverLogged)
                    .isFatal());
            // The run stops here: neither released nor dropped.
        }
        EXPECT_EQ(subjects(held.bytes()), "old ");
        // A new process remembers nothing of the packet, so the second node has to find the held
        // messages in the file itself.
        held.memory.reset();
        auto next = held.openUplink();
        std::string asked;
        ASSERT_FALSE(next->holdMessages(packedWithSubject("later"), "LATER LIST\n",
                                        [&](const std::string& list) {
                                            // Appending rather than assigning shows a repeated
                                            // question: asked twice, the list would stand here
                                            // twice.
                                            asked += list;
                                            return logged;
                                        })
                         .isFatal());
        EXPECT_EQ(asked, "EARLIER LIST\n");
        ASSERT_FALSE(next->releaseHeld().isFatal());
        EXPECT_TRUE(fido::isSoundPacket(held.bytes()));
        EXPECT_EQ(subjects(held.bytes()), logged ? "old earlier later " : "old later ");
    }
}

TEST(HeldMessages, BytesAfterTheClosingWordThatAreNoHeldMessagesAreWrittenOver) {
    // The first string needs its length, 9, because of the NUL inside it. The fourth comes closest
    // to a real tail: 5 is the length of "LIST\n", but "no messages " before it is no packed
    // message. In the last, ffffffff fits no list that short.
    for (const std::string& junk :
         {std::string("\x02\x00garbage", 9), std::string(40, 'x') + "HELDLIST",
          std::string(8, '\xff') + "HELDLIST", std::string("no messages LIST\n00000005HELDLIST"),
          std::string("LIST\nffffffffHELDLIST")}) {
        HeldSetup held;
        held.dir.write("00fa0005.out", held.packet + junk);
        auto node = held.openUplink();
        bool asked = false;
        // The callback would answer yes, so junk taken for held messages would be released, not
        // hidden by a refusal.
        ASSERT_FALSE(node->holdMessages(packedWithSubject("new"), "LIST\n",
                                        [&](const std::string&) { return asked = true; })
                         .isFatal());
        EXPECT_FALSE(asked);
        ASSERT_FALSE(node->releaseHeld().isFatal());
        EXPECT_TRUE(fido::isSoundPacket(held.bytes()));
        EXPECT_EQ(subjects(held.bytes()), "old new ");
    }
}

} // namespace
