// talven-msg --packet on mail packets built by the toolkit, whole and cut, and on files that
// are no mail packets.
#include "message_fixtures.h"
#include "run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The first message is from a point and names its zones in an INTL line; the second carries
// no kludge lines, so its zones are unknown. Packed messages hold neither.
std::vector<FidoMessage> twoMessages() {
    std::vector<FidoMessage> messages;
    messages.push_back(netmail("2:250/100.3", "2:250/1", "first",
                               "\x01INTL 2:250/1 2:250/100\r\x01"
                               "FMPT 3\rFirst message.\r"));
    messages.back().setAttribute(0x0001);
    messages.push_back(netmail("2:250/100", "2:251/2", "second", "Second message, longer.\r"));
    return messages;
}

TEST(PacketView, ShowsEveryMessageNumbered) {
    TempDir dir;
    std::vector<FidoMessage> messages = twoMessages();
    const std::vector<std::int64_t> offsets = writePacket(messages, dir / "in.pkt");

    const ProgramRun run = runTalvenMsg({"--packet", dir / "in.pkt"});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string first = "Packet:     " + dir / "in.pkt" +
                              ", message 1 at offset 58\n"
                              "From:       Ann Sysop, 2:250/100.3\n"
                              "To:         Bob Hub, 2:250/1.0\n"
                              "Subject:    first\n"
                              "Date:       05 Mar 93  14:07:09\n"
                              "Attributes: 0x0001 Private\n"
                              "Cost:       0\n"
                              "Text:\n"
                              "    @INTL 2:250/1 2:250/100\n"
                              "    @FMPT 3\n"
                              "    First message.\n";
    const std::string second = "Packet:     " + dir / "in.pkt" + ", message 2 at offset " +
                               std::to_string(offsets[1]) +
                               "\n"
                               "From:       Ann Sysop, 250/100.0 (zone unknown: no INTL line)\n"
                               "To:         Bob Hub, 251/2.0 (zone unknown: no INTL line)\n"
                               "Subject:    second\n"
                               "Date:       05 Mar 93  14:07:09\n"
                               "Attributes: 0x0000 (none)\n"
                               "Cost:       0\n"
                               "Text:\n"
                               "    Second message, longer.\n";
    EXPECT_EQ(run.out, first + "\n" + second);
}

TEST(PacketView, CutPacketShowsWhatCouldBeReadAndWhy) {
    TempDir dir;
    std::vector<FidoMessage> messages = twoMessages();
    writePacket(messages, dir / "cut.pkt");
    // Cut inside the second message's text: "Second mess".
    const std::string whole = dir.read("cut.pkt");
    const std::size_t cut = whole.find("Second message") + 11;
    std::filesystem::resize_file(dir / "cut.pkt", cut);

    const ProgramRun run = runTalvenMsg({"--packet", "--json", dir / "cut.pkt"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "talven-msg: " + dir / "cut.pkt" +
                           ": cut short inside message 2: its text has no closing NUL byte\n");
    const std::size_t lineEnd = run.out.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    EXPECT_NE(run.out.find("\"message\":1,\"offset\":58,"), std::string::npos);
    EXPECT_NE(run.out.find("\"message\":2,", lineEnd), std::string::npos);
    EXPECT_NE(run.out.find("\"text\":\"Second mess\"}\n", lineEnd), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\"message\":3,"), std::string::npos);
}

// The number of messages shown, one JSON line each.
std::size_t linesOf(const std::string& out) {
    return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
}

// Wherever the end of the packet cuts the second message's strings, even right behind one's
// NUL, that message is shown as far as it goes and said to be cut in the string it cuts; cut
// behind its text, it is whole and only the closing word is missing.
TEST(PacketView, ACutPacketSaysInWhichPartOfWhichMessageItEnds) {
    TempDir dir;
    std::vector<FidoMessage> messages = twoMessages();
    const auto second = static_cast<std::size_t>(writePacket(messages, dir / "in.pkt")[1]);
    const std::string whole = dir.read("in.pkt");
    const auto at = [&](const char* text) { return whole.find(text, second); };
    const std::string cutInSecond = "cut short inside message 2: its ";
    const struct {
        std::size_t size;
        std::string problem;
        std::size_t shown;
    } cases[] = {
        {second + 5, "cut short inside the header of message 2 at offset " + std::to_string(second),
         1},
        {second + 14, cutInSecond + "date has no closing NUL byte", 2},
        {at("Mar"), cutInSecond + "date has no closing NUL byte", 2},
        {at("Bob Hub"), cutInSecond + "recipient's name has no closing NUL byte", 2},
        {at("Bob Hub") + 3, cutInSecond + "recipient's name has no closing NUL byte", 2},
        {at("Ann Sysop"), cutInSecond + "sender's name has no closing NUL byte", 2},
        {at("second"), cutInSecond + "subject has no closing NUL byte", 2},
        {at("Second message"), cutInSecond + "text has no closing NUL byte", 2},
        {whole.size() - 2, "cut short: the closing zero word after message 2 is missing", 2},
    };
    for (const auto& cut : cases) {
        SCOPED_TRACE(cut.size);
        dir.write("cut.pkt", whole.substr(0, cut.size));

        const ProgramRun run = runTalvenMsg({"--packet", "--json", dir / "cut.pkt"});

        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "talven-msg: " + dir / "cut.pkt" + ": " + cut.problem + "\n");
        EXPECT_EQ(linesOf(run.out), cut.shown) << run.out;
    }
}

// Where the second message should begin there stands another type: the first is shown, and the
// damage is told with its place.
TEST(PacketView, ADamagedMessageIsToldAndTheOnesBeforeItAreShown) {
    TempDir dir;
    std::vector<FidoMessage> messages = twoMessages();
    const auto second = static_cast<std::size_t>(writePacket(messages, dir / "in.pkt")[1]);
    std::string damaged = dir.read("in.pkt");
    damaged[second] = 3;
    dir.write("in.pkt", damaged);

    const ProgramRun run = runTalvenMsg({"--packet", "--json", dir / "in.pkt"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "talven-msg: " + dir / "in.pkt" + ": damaged: message 2 at offset " +
                           std::to_string(second) + " has type 0x0003 instead of 2\n");
    EXPECT_EQ(linesOf(run.out), 1u) << run.out;
}

// What is no mail packet is said to be none before anything is shown; a header and the closing
// zero word alone make a packet without messages.
TEST(PacketView, AFileThatIsNoMailPacketIsNotRead) {
    TempDir dir;
    FidoMessage stored = netmail("2:250/100", "2:250/1", "stored", "A stored message.\r");
    writeStoredMessage(stored, dir / "1.msg");
    const std::string notAPacket = "not a mail packet: ";
    const std::string tooShort =
        " bytes, too short for the 58-byte header and the closing zero word";
    std::string otherType = packetHeader() + std::string(2, '\0');
    otherType[18] = 1;
    const std::pair<std::string, std::string> cases[] = {
        {"", notAPacket + "only 0" + tooShort},
        {packetHeader(), notAPacket + "only 58" + tooShort},
        {packetHeader() + '\0', notAPacket + "only 59" + tooShort},
        {dir.read("1.msg"), notAPacket + "packet type 0x0000 at offset 18 instead of 2"},
        {otherType, notAPacket + "packet type 0x0001 at offset 18 instead of 2"},
        {packetHeader() + "Hello, world.\n",
         notAPacket +
             "the word 0x6548 after the header, at offset 58, is neither message type 2 nor the "
             "closing zero word"},
        {packetHeader() + std::string(2, '\0'), ""},
    };
    for (const auto& [bytes, problem] : cases) {
        SCOPED_TRACE(bytes.size());
        dir.write("in.pkt", bytes);

        const ProgramRun run = runTalvenMsg({"--packet", dir / "in.pkt"});

        EXPECT_EQ(run.status, problem.empty() ? 0 : 1);
        EXPECT_EQ(run.err,
                  problem.empty() ? "" : "talven-msg: " + dir / "in.pkt" + ": " + problem + "\n");
        EXPECT_EQ(run.out, "");
    }
}

} // namespace

namespace {

// An echomail message names its area in both views; netmail names none.
TEST(PacketView, EchomailNamesItsArea) {
    TempDir dir;
    std::vector<FidoMessage> messages;
    messages.push_back(netmail("2:250/100", "2:250/5", "NODEDIFF: 1 new file",
                               "AREA:NEWFILES\r\x01MSGID: 2:250/100 0001e240\rThe list.\r"));
    messages.push_back(netmail("2:250/100", "2:250/5", "netmail", "No area.\r"));
    writePacket(messages, dir / "in.pkt");

    const ProgramRun shown = runTalvenMsg({"--packet", dir / "in.pkt"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find("Subject:    NODEDIFF: 1 new file\n"
                             "Area:       NEWFILES (echomail)\n"),
              std::string::npos)
        << shown.out;
    EXPECT_EQ(shown.out.find("Area:"), shown.out.rfind("Area:")) << "netmail has no area";

    const ProgramRun json = runTalvenMsg({"--json", "--packet", dir / "in.pkt"});
    EXPECT_EQ(json.status, 0);
    EXPECT_NE(json.out.find("\"subject\":\"NODEDIFF: 1 new file\",\"area\":\"NEWFILES\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"subject\":\"netmail\",\"area\":null"), std::string::npos);
}

} // namespace
