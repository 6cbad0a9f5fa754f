// Announcements of a hatch (ANNOUNCE_AREA, ANNOUNCE_TO): the uplink's packet gets one echomail
// message per commit that lists every file hatched, with the echomail lines a tosser needs
// and none of netmail's; a long list goes on in further messages; what a listing says cannot
// pass for a line a tosser parses; the settings a run refuses.
#include "fido/echomail.h"
#include "fido/version.h"
#include "hatch_reading.h"
#include "outbound_reading.h"
#include "sandbox.h"
#include "text/json_string.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// Runs the talven program in a fresh sandbox for each scenario, then reads back the packet it left
// in the outbound and compares the messages with exact expected text. The configuration built here
// is the common start, which single tests alter to move the uplink or to break a setting. A
// message text is split at its CRs, its fixed first and last lines are checked by one shared
// helper, and what lies between is left to the test. The outbound folder, the configuration and
// the files to hatch must be in place before the run. The last test asks for a check in place of a
// run and reads its printed report.
Config announcing() {
    return fileEcho()
        .add("LONG_NAMES", "Yes")
        .add("FILE_AREA_DESCRIPTION", "Nodelist differences")
        .add("ANNOUNCE_AREA", "NEWFILES")
        .add("ANNOUNCE_TO", "2:250/5");
}

// The name is the uplink's net and node as four hex digits each: 2:250/5 gives 00fa (250) and
// 0005. A test that changes ANNOUNCE_TO must look under another name.
const char* const kUplinkPacket = "outb/00fa0005.hut";

// The lines of an echomail text (each ended by a CR).
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    // A closing CR adds no empty line at the end, while an empty line in the middle is kept:
    // "a\r\rb\r" gives "a", "" and "b". A last line without its CR is returned like the others, so
    // callers can't tell from the result whether it was there.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\r', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Checks the echomail frame of `text`: the AREA line, MSGID and PID, then at the end the tear
// line, origin, SEEN-BY and PATH; no netmail kludge. Returns the MSGID's serial.
std::string expectEchomailFrame(const std::string& text) {
    const std::vector<std::string> lines = linesOf(text);
    // Three lines open the frame and four close it, so eight leaves at least one line of body. The
    // check is repeated as a plain return because ASSERT macros can't be used in a function that
    // returns a value, and the indexing below needs the lines to exist.
    EXPECT_GE(lines.size(), 8U);
    if (lines.size() < 8)
        return "";
    EXPECT_EQ(lines[0], "AREA:NEWFILES");
    std::smatch serial;
    EXPECT_TRUE(
        std::regex_match(lines[1], serial, std::regex("\x01MSGID: 2:250/100 ([0-9a-f]{8})")))
        << lines[1];
    EXPECT_EQ(lines[2], std::string("\x01PID: ") + fido::kProgramName);
    // The closing lines are counted from the end, since the length of the body differs from
    // message to message.
    const std::size_t n = lines.size();
    EXPECT_EQ(lines[n - 4], std::string("--- ") + fido::kProgramName);
    EXPECT_EQ(lines[n - 3], " * Origin: File Robot (2:250/100)");
    // Both nodes are in net 250, so the second is written as its node number alone. The line is
    // fixed to the uplink 2:250/5, and a message to another uplink would fail here.
    EXPECT_EQ(lines[n - 2], "SEEN-BY: 250/5 100");
    EXPECT_EQ(lines[n - 1], "\x01PATH: 250/100");
    // linesOf() hides a missing last CR, so it is checked on the text itself.
    EXPECT_EQ(text.back(), '\r');
    // FMPT stands in a literal of its own because F is a hex digit and "\x01F" would be read as
    // one longer escape. The lone LF is in the list because lines here end with CR only.
    for (const char* netmail : {"\x01INTL",
                                "\x01"
                                "FMPT",
                                "\x01TOPT", "\n"})
        EXPECT_EQ(text.find(netmail), std::string::npos) << netmail;
    return serial.size() > 1 ? serial[1].str() : "";
}

TEST(Announcement, OneMessageToTheUplinkListsEveryFileHatched) {
    Sandbox sandbox;
    // A run stops with an error when OUTBOUND_DIR does not exist, so the folder is made first.
    sandbox.drive.makeDir("outb");
    sandbox.writeConfig(announcing());
    sandbox.makeFile("OUT/NODEDIFF.023", 1234);
    sandbox.makeFile("OUT/Nodelist-for-the-whole-year.zip", 56789);
    // Only the first file is described, and its indented second line continues the description.
    // The other file has no entry, so the listing is expected to repeat its name as the
    // description.
    sandbox.drive.write("OUT/FILES.BBS", "NODEDIFF.023  The diff of day 23\r\n"
                                         "  of the year 2026\r\n");
    const TalvenRun run = sandbox.run();
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(linesAfterBanner(run.output), std::vector<std::string>{});

    const PacketContents packet = readPacket(sandbox.drive / kUplinkPacket);
    EXPECT_TRUE(packet.closed);
    ASSERT_EQ(packet.messages.size(), 1U);
    const PackedRecord& message = packet.messages[0];
    EXPECT_EQ(message.toName, "All");
    EXPECT_EQ(message.subject, "NODEDIFF: 2 new files");
    EXPECT_EQ(message.attribute, 0) << "no Private, no file attached";
    EXPECT_EQ(message.origNode, 100);
    EXPECT_EQ(message.destNode, 5);
    const std::string firstSerial = expectEchomailFrame(message.text);
    const std::vector<std::string> lines = linesOf(message.text);
    // Drops the three opening and four closing lines of the frame. In what is left, the
    // 31-character name is too long for its column, so its size moves to the next line, ending in
    // the same column as 1234 above. The total is 1234 + 56789 = 58023.
    const std::vector<std::string> body(lines.begin() + 3, lines.end() - 4);
    const std::vector<std::string> expected = {
        "  New files hatched into NODEDIFF (Nodelist differences)",
        "",
        "  NODEDIFF.023       1234  The diff of day 23",
        "                           of the year 2026",
        "  Nodelist-for-the-whole-year.zip",
        "                    56789  Nodelist-for-the-whole-year.zip",
        "",
        "  2 files, 58023 bytes",
    };
    EXPECT_EQ(body, expected);
    // The uplink gets no TIC: it is no downlink.
    EXPECT_FALSE(sandbox.drive.exists("outb/00fa0005.hlo"));

    // A run with nothing new announces nothing; the next file gets a message of its own.
    const std::string before = sandbox.drive.read(kUplinkPacket);
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    EXPECT_EQ(sandbox.drive.read(kUplinkPacket), before);
    sandbox.makeFile("OUT/NODEDIFF.030", 99);
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    // The second announcement is added to the packet that is already there, so the first message
    // stays at index 0 and the new one is at index 1.
    const PacketContents more = readPacket(sandbox.drive / kUplinkPacket);
    EXPECT_TRUE(more.closed);
    ASSERT_EQ(more.messages.size(), 2U);
    EXPECT_EQ(more.messages[1].subject, "NODEDIFF: 1 new file");
    const std::string secondSerial = expectEchomailFrame(more.messages[1].text);
    // Readers and tossers recognise duplicates by MSGID, so a repeated serial could make the later
    // announcement look like one already seen.
    EXPECT_NE(secondSerial, firstSerial);
    EXPECT_NE(more.messages[1].text.find("  NODEDIFF.030         99  NODEDIFF.030\r"),
              std::string::npos);
}

TEST(Announcement, AnUplinkThatIsADownlinkGetsItsTicsAndTheAnnouncement) {
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    // The address is given without a zone and still has to lead to the packet of 2:250/1, the node
    // whose flow file carries the hatched file.
    sandbox.writeConfig(announcing().set("ANNOUNCE_TO", "250/1"));
    sandbox.makeFile("OUT/NODEDIFF.023", 1234);
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    EXPECT_EQ(hatchedIn(sandbox, "outb/00fa0001.hlo").size(), 1U);
    const PacketContents packet = readPacket(sandbox.drive / "outb/00fa0001.hut");
    EXPECT_TRUE(packet.closed);
    ASSERT_EQ(packet.messages.size(), 1U);
    // expectEchomailFrame() expects node 5 in SEEN-BY, so this test looks for its own line
    // instead.
    EXPECT_NE(packet.messages[0].text.find("SEEN-BY: 250/1 100\r"), std::string::npos);
}

TEST(Announcement, ALongListGoesOnInFurtherMessagesEachWithinTheTextLimit) {
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    sandbox.writeConfig(announcing());
    std::string listing;
    constexpr int kFiles = 150;
    // Names run from FILE1000.ZIP to FILE1149.ZIP, all 12 characters long, which the substr below
    // relies on. The descriptions alone come to 140 characters a file, 21,000 for 150 files, far
    // more than one text of 8192 bytes can hold.
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "FILE" + std::to_string(1000 + i) + ".ZIP";
        sandbox.makeFile("OUT/" + name, i + 1);
        listing += name + "  " + std::string(70, static_cast<char>('a' + i % 26)) + "\r\n  " +
                   std::string(70, static_cast<char>('A' + i % 26)) + "\r\n";
    }
    sandbox.drive.write("OUT/FILES.BBS", listing);
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    const PacketContents packet = readPacket(sandbox.drive / kUplinkPacket);
    EXPECT_TRUE(packet.closed);
    ASSERT_GE(packet.messages.size(), 2U);
    std::set<std::string> serials;
    // A multiset keeps repeats, a set drops them. With one file listed twice and another left out,
    // the multiset would still hold 150 names but the set made from it 149, so the two counts
    // together prove that each file is listed once.
    std::multiset<std::string> listed;
    for (std::size_t m = 0; m < packet.messages.size(); ++m) {
        const PackedRecord& message = packet.messages[m];
        EXPECT_LE(message.text.size(), 8192U);
        // Each part gives the total of 150 files, not the number it lists itself.
        EXPECT_EQ(message.subject, "NODEDIFF: 150 new files, part " + std::to_string(m + 1) +
                                       " of " + std::to_string(packet.messages.size()));
        serials.insert(expectEchomailFrame(message.text));
        for (const std::string& line : linesOf(message.text))
            if (line.rfind("  FILE", 0) == 0)
                listed.insert(line.substr(2, 12));
    }
    EXPECT_EQ(serials.size(), packet.messages.size()) << "each message its own MSGID";
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(),
              static_cast<std::size_t>(kFiles));
}

TEST(Announcement, NoListingLineCanPassForALineATosserParses) {
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    sandbox.writeConfig(announcing());
    sandbox.makeFile("OUT/NODEDIFF.023", 10);
    // The lines after the first start in column one, where a tosser would look for a tear line, an
    // origin, SEEN-BY or AREA.
    sandbox.drive.write("OUT/FILES.BBS", "NODEDIFF.023 \x01MSGID: 1:1/1 00000001\r\n"
                                         "--- fake\r\n"
                                         " * Origin: fake (1:2/3)\r\n"
                                         "SEEN-BY: 1/1\r\n"
                                         "AREA:OTHER\r\n");
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    const PacketContents packet = readPacket(sandbox.drive / kUplinkPacket);
    ASSERT_EQ(packet.messages.size(), 1U);
    const std::string& text = packet.messages[0].text;
    expectEchomailFrame(text);
    std::size_t controls = 0;
    for (const std::string& line : linesOf(text)) {
        // Counts lines that hold the control byte, not the bytes. The one in the description must
        // be gone, or the count would be 4.
        controls += line.find('\x01') != std::string::npos ? 1 : 0;
        if (line.find("fake") != std::string::npos || line.find("OTHER") != std::string::npos) {
            // Two leading blanks keep such a line from being parsed. A fake line left out of the
            // message altogether passes as well.
            EXPECT_EQ(line.rfind("  ", 0), 0U) << line;
        }
    }
    EXPECT_EQ(controls, 3U) << "MSGID, PID and PATH alone";
}

TEST(Announcement, TheRunRefusesTheKeysApartOrWithoutAFileEcho) {
    struct Case {
        Config config;
        const char* line;
    };
    // Each case has one mistake, so the single line printed can only be about that. The text is
    // searched for within the line, and the last case, a name of 61 characters, asks only that the
    // key is named.
    const Case cases[] = {
        {fileEcho().add("ANNOUNCE_TO", "2:250/5"), "ANNOUNCE_TO needs ANNOUNCE_AREA"},
        {fileEcho().add("ANNOUNCE_AREA", "NEWFILES"), "ANNOUNCE_AREA needs ANNOUNCE_TO"},
        {fileEcho()
             .remove("FILE_AREA")
             .add("ANNOUNCE_AREA", "NEWFILES")
             .add("ANNOUNCE_TO", "2:250/5"),
         "ANNOUNCE_AREA needs FILE_AREA"},
        {announcing().set("ANNOUNCE_TO", "no address"), "ANNOUNCE_TO is no address"},
        {announcing().set("ANNOUNCE_AREA", "NEW FILES"), "ANNOUNCE_AREA holds a blank"},
        {announcing().set("ANNOUNCE_AREA", std::string(61, 'N')), "ANNOUNCE_AREA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        sandbox.writeConfig(c.config);
        sandbox.makeFile("OUT/NODEDIFF.023", 10);
        const TalvenRun run = sandbox.run();
        EXPECT_EQ(run.exitStatus, 1);
        const std::vector<std::string> lines = linesAfterBanner(run.output);
        ASSERT_EQ(lines.size(), 1U) << run.output;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        // The refusal comes before any delivery: even the ordinary downlink 2:250/1 gets no flow
        // file.
        EXPECT_FALSE(sandbox.drive.exists("outb/00fa0001.hlo"));
    }
}

} // namespace

namespace {

TEST(Announcement, TheCheckShowsWhatWouldBeAnnouncedAndWhere) {
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    sandbox.writeConfig(announcing());
    sandbox.makeFile("OUT/NODEDIFF.023", 1234);
    sandbox.makeFile("OUT/NODEDIFF.024", 99);
    // The report prints the host path, so the expected text is built from the sandbox's own
    // folder. For the JSON report it goes through jsonString(), which quotes and escapes it.
    const std::string packet = sandbox.drive / "outb/00fa0005.hut";
    const TalvenRun check = sandbox.run({"--check", "ROBOT"});
    EXPECT_EQ(check.exitStatus, 0) << check.output;
    EXPECT_NE(check.output.find("  announce 2 files in the echo NEWFILES to 2:250/5: packet " +
                                packet + " (new)\n"),
              std::string::npos)
        << check.output;
    const TalvenRun json = sandbox.run({"--check", "--json", "ROBOT"});
    EXPECT_NE(json.output.find("\"announcement\":{\"area\":\"NEWFILES\",\"to\":\"2:250/5\","
                               "\"packet\":" +
                               text::jsonString(packet) + ",\"packet_exists\":false,\"files\":2}"),
              std::string::npos)
        << json.output;
    EXPECT_FALSE(sandbox.drive.exists("outb/00fa0005.hut")) << "the check writes nothing";
}

} // namespace
