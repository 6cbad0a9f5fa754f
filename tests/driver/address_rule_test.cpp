// Destinations as the outbound takes them: an address routes to one node's files or is
// refused before anything is written; FROM_ADDRESS without a zone needs OUTBOUND_ZONE; a
// destination given twice, in any spelling, is sent to once under the first one's name, in
// both modes, and the check says so.
#include "check_reading.h"
#include "outbound_reading.h"
#include "sandbox.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Taking MESSAGE_DIR out and naming OUTBOUND_DIR makes the run write flow files and packets
// instead of stored messages.
Config outboundOnly() {
    return Config::typical().remove("MESSAGE_DIR").add("OUTBOUND_DIR", "C:\\outb");
}

// Lists the regular files under outb by relative path with forward slashes, so the expected names
// hold on each platform. Run lock files are left out, as they say nothing about routing.
std::vector<std::string> outboundTree(const Sandbox& sandbox) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(sandbox.drive / "outb"))
        if (entry.is_regular_file() && !isRunLockFile(entry.path().filename().string()))
            names.push_back(fs::relative(entry.path(), sandbox.drive / "outb").generic_string());
    // Directory iteration has no set order; sorting puts 00fa0001.hlo before 00fa0001.hut, as the
    // tables list them.
    std::sort(names.begin(), names.end());
    return names;
}

// The file name is net and node as four hex digits each: 250/1 gives 00fa and 0001. A point other
// than 0 goes into a directory named after its node, so point 65535 becomes ffffffff.pnt/0000ffff.
// A written zone of 0 is refused, while 0/0 without a zone is accepted; 65535 is the highest node
// taken.
TEST(AddressRule, EachDestinationRoutesToOneNodeOrIsRefused) {
    const std::string kNoAddress = "Error reading configuration file (TO_ADDRESS 1 is no address)";
    const struct Case {
        const char* to;
        std::string line; // empty: the run sends
        std::vector<std::string> files;
    } cases[] = {
        {"abc", kNoAddress, {}},
        {"0:0/0", kNoAddress, {}},
        {"0:250/1", kNoAddress, {}},
        {"2:-1/70000", kNoAddress, {}},
        {"2:250/65536", kNoAddress, {}},
        {"2:250", kNoAddress, {}},
        {"2:250/1.", kNoAddress, {}},
        {"2:250/1 x", kNoAddress, {}},
        {"2:250/1@", kNoAddress, {}},
        {"250/1", "", {"00fa0001.hlo", "00fa0001.hut"}},
        {"2:250/1.0", "", {"00fa0001.hlo", "00fa0001.hut"}},
        {"2:250/1@fidonet", "", {"00fa0001.hlo", "00fa0001.hut"}},
        {"2:65535/65535.65535", "", {"ffffffff.pnt/0000ffff.hlo", "ffffffff.pnt/0000ffff.hut"}},
        {"0/0", "", {"00000000.hlo", "00000000.hut"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        // Something has to be waiting to be sent, or an empty outbound would not show that the
        // address was refused.
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.writeConfig(outboundOnly().set("TO_ADDRESS", c.to));
        const TalvenRun run = sandbox.run();
        // An empty line in the row means success: status 0 and nothing after the banner. Otherwise
        // the status is 1 and that one line is printed.
        EXPECT_EQ(run.exitStatus, c.line.empty() ? 0 : 1);
        EXPECT_EQ(linesAfterBanner(run.output),
                  c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        EXPECT_EQ(outboundTree(sandbox), c.files);
        // A refused run must leave the log empty, since a file recorded there without having been
        // sent would be taken as delivered.
        EXPECT_EQ(sandbox.log().empty(), !c.line.empty());
    }
}

// In the first row only the second destination is bad, yet the outbound must stay empty: the
// addresses are checked before the good first one is served.
TEST(AddressRule, TheNthBadDestinationAndAZonelessOriginAreNamed) {
    const struct Case {
        const char* why;
        Config config;
        std::string line;
    } cases[] = {
        {"the second destination",
         outboundOnly().add("TO_ADDRESS", "2:250/x").add("TO_USER_NAME", "Two"),
         "Error reading configuration file (TO_ADDRESS 2 is no address)"},
        {"an origin without a zone", outboundOnly().set("FROM_ADDRESS", "250/100"),
         "Error reading configuration file (OUTBOUND_ZONE needed: FROM_ADDRESS has no zone)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.writeConfig(c.config);
        const TalvenRun run = sandbox.run();
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(linesAfterBanner(run.output), std::vector<std::string>{c.line});
        EXPECT_EQ(outboundTree(sandbox), std::vector<std::string>{});
    }
    // The same origin without a zone, now with OUTBOUND_ZONE, succeeds; this shows that the
    // missing zone alone caused the refusal above.
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    sandbox.makeFile("OUT/B.ZIP", 1);
    sandbox.writeConfig(outboundOnly().set("FROM_ADDRESS", "250/100").add("OUTBOUND_ZONE", "2"));
    EXPECT_EQ(sandbox.run().exitStatus, 0);
    EXPECT_EQ(outboundTree(sandbox), (std::vector<std::string>{"00fa0001.hlo", "00fa0001.hut"}));
}

// Adds two more spellings of the destination the typical configuration already has, 2:250/1 for
// Sysop. One lacks the zone and the other spells out point 0, so comparing the texts would not
// find the repeats.
Config thriceTheSameNode(Config config) {
    return config.add("TO_ADDRESS", "250/1")
        .add("TO_USER_NAME", "Two")
        .add("TO_ADDRESS", "2:250/1.0")
        .add("TO_USER_NAME", "Three");
}

TEST(AddressRule, ADestinationGivenThriceIsSentToOnceUnderTheFirstName) {
    {
        SCOPED_TRACE("outbound");
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.writeConfig(thriceTheSameNode(outboundOnly()));
        const TalvenRun run = sandbox.run();
        // A run drops the repeats silently; only the check reports them.
        EXPECT_EQ(run.output, banner());
        // One line in the flow file: sending to each spelling would have listed the same file
        // three times.
        EXPECT_EQ(flowLines(sandbox.drive.read("outb/00fa0001.hlo")),
                  std::vector<std::string>{sandbox.drive / "OUT/B.ZIP"});
        const PacketContents packet = readPacket(sandbox.drive / "outb/00fa0001.hut");
        // ASSERT, because the next line reads the first message and there must be one.
        ASSERT_EQ(packet.messages.size(), 1u);
        EXPECT_EQ(packet.messages[0].toName, "Sysop");
    }
    {
        SCOPED_TRACE("stored messages");
        Sandbox sandbox;
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.writeConfig(thriceTheSameNode(Config::typical()));
        const TalvenRun run = sandbox.run();
        EXPECT_EQ(run.output, banner());
        // A single message, numbered 1, although three destinations are configured.
        EXPECT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
        EXPECT_EQ(sandbox.message("1.msg").toUserName, "Sysop");
    }
}

TEST(AddressRule, TheCheckWarnsOfRepeatsAndOfAddressesThatDoNotParse) {
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 1);
    // banana comes fourth, after the two repeats. The typical configuration stores messages, and
    // in that mode a bad address is only warned of, where the outbound would refuse the run.
    sandbox.writeConfig(
        thriceTheSameNode(Config::typical()).add("TO_ADDRESS", "banana").add("TO_USER_NAME", "B"));
    TalvenInvocation invocation = sandbox.invocation({"--check", "ROBOT"});
    const TalvenRun run = runTalven(invocation);
    // Warnings alone do not make the check fail.
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    expectLines(outputLines(run.output),
                {"  TO_ADDRESS 2 (250/1) repeats TO_ADDRESS 1 (2:250/1): a run sends to it once, "
                 "to Sysop",
                 "  TO_ADDRESS 3 (2:250/1.0) repeats TO_ADDRESS 1 (2:250/1): a run sends to it "
                 "once, to Sysop",
                 "  TO_ADDRESS 4 (banana) is no address: a run writes its messages all the same, "
                 "to zone 0, net 0, node 0, point 0"});
}

} // namespace
