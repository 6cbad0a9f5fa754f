// FidoMessage::readPacked reads the mail packets that crashmail's tools write: the single
// message of a crashwrite packet, and the several messages that `crashmail TOSS` routes into
// one packet for one destination; after the last message it reports the closing zero word.
#include "peer/crashmail_peer.h"

#include "fido/fido_address.h"
#include "fido/fido_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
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
    const peer::RunResult run = peer::runProgram(argv, scratch / "crashwrite.out");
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
        written.text += std::string("\x01MSGID: ") + c.msgidAddress + " " +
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
     "First line\nSecond line\r\nThird\n", false, false, FidoMessage::kPrivate,
     "\x01"
     "FMPT 3\r\x01TOPT 7\r\x01INTL 2:250/1 2:250/100\r",
     "2:250/100.3", "First line\rSecond line\rThird\r"},
    {"zone to zone without MSGID", "Ed Abroad", "1:153/150", "Flo Overseas", "3:633/260",
     "Across zones", "a\rb\n\nlast line without end", true, false, FidoMessage::kPrivate,
     "\x01INTL 3:633/260 1:153/150\r", "", "a\rb\r\rlast line without end"},
    {"file attach", "Gus Files", "2:250/100", "Hal Sysop", "2:250/4", "report.zip",
     "See attached.\n", false, true, FidoMessage::kPrivate | FidoMessage::kFileAttached,
     "\x01INTL 2:250/4 2:250/100\r", "2:250/100.0", "See attached.\r"},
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
        EXPECT_EQ(contents.endError, 104);
        ASSERT_EQ(contents.messages.size(), 1u);
        const PackedMessage& m = contents.messages[0];
        expectHeader(m, c, w);
        EXPECT_EQ(m.text, w.text);
    }
}

// Three senders, one destination point: crashmail routes all three into one packet.
const WrittenCase kToss[] = {
    {"node sender", "Sender One", "2:260/5", "Point Owner", "2:250/1.7", "First of three", "One\n",
     false, false, FidoMessage::kPrivate, "\x01TOPT 7\r\x01INTL 2:250/1 2:260/5\r", "2:260/5.0",
     "One\r"},
    {"point sender", "Sender Two", "2:260/6.1", "Point Owner", "2:250/1.7", "Second of three",
     "Two\r\nlines\r\n", false, false, FidoMessage::kPrivate,
     "\x01"
     "FMPT 1\r\x01TOPT 7\r\x01INTL 2:250/1 2:260/6\r",
     "2:260/6.1", "Two\rlines\r"},
    {"sender in another zone", "Sender Three", "1:153/150", "Point Owner", "2:250/1.7",
     "Third of three", "Three\n", true, false, FidoMessage::kPrivate,
     "\x01TOPT 7\r\x01INTL 2:250/1 1:153/150\r", "", "Three\r"},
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
    EXPECT_EQ(contents.endError, 104);
    ASSERT_EQ(contents.messages.size(), std::size(kToss));

    for (std::size_t i = 0; i < std::size(kToss); ++i) {
        SCOPED_TRACE(kToss[i].label);
        const PackedMessage m = peer::findBySubject(contents.messages, kToss[i].subject);
        expectHeader(m, kToss[i], written[i]);
        // Routing keeps the text and adds crashmail's Via line behind it.
        const std::string via = std::string("\x01Via ") + CrashmailSite::kAka;
        EXPECT_EQ(m.text.substr(0, written[i].text.size() + via.size()), written[i].text + via);
    }
}

} // namespace
