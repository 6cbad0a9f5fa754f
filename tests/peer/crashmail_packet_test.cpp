// FidoMessage::readPacked reads the mail packets that crashmail's tools write: the single
// message of a crashwrite packet, and the several messages that `crashmail TOSS` routes into
// one packet for one destination; after the last message it reports the closing zero word.
// The other way round, crashmail tosses a packet whose messages appendPacked wrote.
#include "fido/attributes.h"
#include "fido/fido_address.h"
#include "fido/fido_date.h"
#include "fido/fido_message.h"
#include "peer/crashmail_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using peer::CrashmailSite;
using peer::PackedMessage;

namespace {

// One crashwrite run and what its packed message must hold. crashwrite ends every line with
// a single CR and puts FMPT, TOPT and INTL (in that order) and a MSGID before the text.
struct WrittenCase {
    const char* label;
    const char* fromName;
    const char* fromAddress;
    const char* toName;
    const char* toAddress;
    const char* subject;
    const char* body; // the text file given to crashwrite
    bool noMsgid;
    bool fileAttach;
    std::uint16_t attribute;
    const char* kludges;      // the lines before the MSGID
    const char* msgidAddress; // the 4D origin of the MSGID line; unused with noMsgid
    const char* text;         // the body as packed
};

// A packet crashwrite wrote, the date it stamped and the text its message must carry.
struct Written {
    std::string packet;
    std::string date;
    std::string text;
};

std::vector<std::string> packetsIn(const std::string& dir) {
    std::vector<std::string> packets;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".pkt")
            packets.push_back(entry.path().string());
    std::sort(packets.begin(), packets.end());
    return packets;
}

// crashwrite prints the header it writes; the date line reads " Date: 22 Dec 26  16:52:28".
std::string printedDate(const std::string& output) {
    const std::string label = "Date: ";
    const std::string::size_type start = output.find(label);
    if (start == std::string::npos)
        return "";
    const std::string::size_type from = start + label.size();
    return output.substr(from, output.find('\n', from) - from);
}

// Runs crashwrite for `c` with its packet going to `outDir`; `scratch` holds the body file.
Written crashwrite(const WrittenCase& c, const TempDir& scratch, const std::string& outDir) {
    const std::vector<std::string> before = packetsIn(outDir);
    const std::string bodyFile = scratch / "body.txt";
    scratch.write("body.txt", c.body);
    std::vector<std::string> argv = {"crashwrite", "DIR",         outDir,    "FROMNAME", c.fromName,
                                     "FROMADDR",   c.fromAddress, "TONAME",  c.toName,   "TOADDR",
                                     c.toAddress,  "SUBJECT",     c.subject, "TEXT",     bodyFile};
    if (c.noMsgid)
        argv.push_back("NOMSGID");
    if (c.fileAttach)
        argv.push_back("FILEATTACH");
    const peer::RunResult run = peer::runProgram(argv);
    EXPECT_EQ(run.exitCode, 0) << run.output;

    Written written;
    for (const std::string& packet : packetsIn(outDir))
        if (std::find(before.begin(), before.end(), packet) == before.end())
            written.packet = packet;
    EXPECT_FALSE(written.packet.empty()) << "crashwrite wrote no packet:\n" << run.output;
    written.date = printedDate(run.output);
    EXPECT_EQ(written.date.size(), 19u) << run.output;
    written.text = c.kludges;
    // The MSGID serial number is the packet's file name.
    if (!c.noMsgid)
        written.text += std::string("\001MSGID: ") + c.msgidAddress + " " +
                        fs::path(written.packet).stem().string() + "\r";
    written.text += c.text;
    return written;
}

void expectHeader(const PackedMessage& m, const WrittenCase& c, const Written& w) {
    const FidoAddress from(c.fromAddress);
    const FidoAddress to(c.toAddress);
    EXPECT_EQ(m.origNet, from.getNet());
    EXPECT_EQ(m.origNode, from.getNode());
    EXPECT_EQ(m.destNet, to.getNet());
    EXPECT_EQ(m.destNode, to.getNode());
    EXPECT_EQ(m.attribute, c.attribute);
    EXPECT_EQ(m.cost, 0);
    EXPECT_EQ(m.date, w.date);
    EXPECT_EQ(m.toName, c.toName);
    EXPECT_EQ(m.fromName, c.fromName);
    EXPECT_EQ(m.subject, c.subject);
}

class CrashmailPackets : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* program : {"crashmail", "crashwrite"})
            if (!peer::onPath(program))
                GTEST_SKIP() << program
                             << " is not on PATH; install the crashmail package to "
                                "run the interoperability tests";
    }
};

const WrittenCase kWritten[] = {
    {"point to point", "Carol Writer", "2:250/100.3", "Dave Reader", "2:250/1.7", "Point mail",
     "First line\nSecond line\r\nThird\n", false, false, fido::attribute::kPrivate,
     "\001FMPT 3\r\001TOPT 7\r\001INTL 2:250/1 2:250/100\r", "2:250/100.3",
     "First line\rSecond line\rThird\r"},
    {"zone to zone without MSGID", "Ed Abroad", "1:153/150", "Flo Overseas", "3:633/260",
     "Across zones", "a\rb\n\nlast line without end", true, false, fido::attribute::kPrivate,
     "\001INTL 3:633/260 1:153/150\r", "", "a\rb\r\rlast line without end"},
    {"file attach", "Gus Files", "2:250/100", "Hal Sysop", "2:250/4", "report.zip",
     "See attached.\n", false, true, fido::attribute::kPrivate | fido::attribute::kFileAttached,
     "\001INTL 2:250/4 2:250/100\r", "2:250/100.0", "See attached.\r"},
};

TEST_F(CrashmailPackets, ReadsTheMessageOfACrashwritePacket) {
    for (const WrittenCase& c : kWritten) {
        SCOPED_TRACE(c.label);
        const TempDir dir;
        dir.makeDir("packets");
        const Written w = crashwrite(c, dir, dir / "packets");
        if (w.packet.empty())
            continue;

        const peer::PacketContents contents = peer::readPacket(w.packet);
        EXPECT_EQ(contents.endError, fido::kNotPackedMessage);
        ASSERT_EQ(contents.messages.size(), 1u);
        const PackedMessage& m = contents.messages[0];
        expectHeader(m, c, w);
        EXPECT_EQ(m.text, w.text);
    }
}

// Three senders, one destination point: crashmail routes all three into one packet.
const WrittenCase kToss[] = {
    {"node sender", "Sender One", "2:260/5", "Point Owner", "2:250/1.7", "First of three", "One\n",
     false, false, fido::attribute::kPrivate, "\001TOPT 7\r\001INTL 2:250/1 2:260/5\r", "2:260/5.0",
     "One\r"},
    {"point sender", "Sender Two", "2:260/6.1", "Point Owner", "2:250/1.7", "Second of three",
     "Two\r\nlines\r\n", false, false, fido::attribute::kPrivate,
     "\001FMPT 1\r\001TOPT 7\r\001INTL 2:250/1 2:260/6\r", "2:260/6.1", "Two\rlines\r"},
    {"sender in another zone", "Sender Three", "1:153/150", "Point Owner", "2:250/1.7",
     "Third of three", "Three\n", true, false, fido::attribute::kPrivate,
     "\001TOPT 7\r\001INTL 2:250/1 1:153/150\r", "", "Three\r"},
};

TEST_F(CrashmailPackets, ReadsEveryMessageOfATossedPacket) {
    CrashmailSite site;
    std::vector<Written> written;
    for (const WrittenCase& c : kToss)
        written.push_back(crashwrite(c, site.dir(), site.inbound()));

    const peer::RunResult toss = site.run("TOSS");
    ASSERT_EQ(toss.exitCode, 0) << toss.output;
    const std::vector<std::string> packets = site.outboundPackets();
    ASSERT_EQ(packets.size(), 1u) << toss.output;
    const peer::PacketContents contents = peer::readPacket(packets[0]);
    EXPECT_EQ(contents.endError, fido::kNotPackedMessage);
    ASSERT_EQ(contents.messages.size(), std::size(kToss));

    for (std::size_t i = 0; i < std::size(kToss); ++i) {
        SCOPED_TRACE(kToss[i].label);
        const PackedMessage m = peer::findBySubject(contents.messages, kToss[i].subject);
        expectHeader(m, kToss[i], written[i]);
        peer::expectForwardedText(m.text, written[i].text);
    }
}

// A message a packet builder appends with appendPacked; the zone and point travel in the text.
// (Crash is left out: crashmail clears it on mail it routes on.)
struct AppendedCase {
    const char* label;
    const char* fromName;
    const char* toName;
    const char* subject;
    const char* destination; // as crashmail logs it
    std::uint16_t attribute;
    std::uint16_t cost;
    const char* date;
    const char* text;
};

constexpr const char* kBuilderAddress = "2:260/5";

// The type-2 packet header a builder writes before appending: from the builder to the site,
// dated 22 Dec 2026 10:00:00 (months count from 0), no password, no product code.
std::string packetHeader(const FidoAddress& from, const FidoAddress& to) {
    std::string header;
    const auto word = [&header](int value) {
        header += static_cast<char>(value & 0xFF);
        header += static_cast<char>((value >> 8) & 0xFF);
    };
    for (const int value : {int{from.getNode()}, int{to.getNode()}, 2026, 11, 22, 10, 0, 0, 0, 2,
                            int{from.getNet()}, int{to.getNet()}})
        word(value);
    header += std::string(2 + 8, '\0'); // product code and serial, password
    word(from.getZone());
    word(to.getZone());
    header += std::string(20, '\0');
    return header;
}

const AppendedCase kAppended[] = {
    {"to a point", "Ann Builder", "Bob Point", "Appended first", "2:250/1.7",
     fido::attribute::kPrivate, 3, "05 Mar 93  14:07:09",
     "\001INTL 2:250/1 2:260/5\r\n\001TOPT 7\r\nHello\r\n"},
    {"to a node, no attributes", "Ann Builder", "Cat Node", "Appended second", "2:250/2", 0, 0,
     "06 Mar 93  08:00:00", "\001INTL 2:250/2 2:260/5\r\nWorld"},
};

TEST_F(CrashmailPackets, TossesAPacketBuiltWithAppendPacked) {
    CrashmailSite site;
    const FidoAddress builder(kBuilderAddress);
    const std::string packet = site.inbound() + "/appended.pkt";
    site.dir().write("inbound/appended.pkt",
                     packetHeader(builder, FidoAddress(CrashmailSite::kAka)));
    for (const AppendedCase& c : kAppended) {
        FidoMessage message;
        message.setFromName(c.fromName);
        message.setToName(c.toName);
        message.setSubject(c.subject);
        message.setDate(FidoDate(c.date));
        message.setOrigin(builder);
        message.setDestination(FidoAddress(c.destination));
        message.setAttribute(c.attribute);
        message.setCost(c.cost);
        message.setText(c.text);
        message.appendPacked(packet.c_str());
        ASSERT_EQ(message.getError(), fido::kNoError) << c.label;
    }
    std::ofstream(packet, std::ios::binary | std::ios::app).write("\0\0", 2); // end of packet

    const peer::RunResult toss = site.run("TOSS");
    ASSERT_EQ(toss.exitCode, 0) << toss.output;
    const std::vector<PackedMessage> routed = peer::readPackets(site.outboundPackets());
    for (const AppendedCase& c : kAppended) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(site.loggedMessage("TOSSED", c.subject),
                  (std::vector<std::string>{c.fromName, c.toName, c.subject, c.date,
                                            kBuilderAddress, c.destination}));
        const PackedMessage m = peer::findBySubject(routed, c.subject);
        EXPECT_EQ(m.attribute, c.attribute);
        EXPECT_EQ(m.cost, c.cost);
        EXPECT_EQ(m.date, c.date);
        EXPECT_EQ(m.origNode, builder.getNode());
        peer::expectForwardedText(m.text, c.text);
    }
}

} // namespace
