// talven-msg --packet on mail packets built by the toolkit, whole and cut.
#include <filesystem>
#include <gtest/gtest.h>

#include "message_fixtures.h"
#include "run_program.h"
#include "support/temp_dir.h"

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

} // namespace
