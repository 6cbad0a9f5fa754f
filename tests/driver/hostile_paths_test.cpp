// Paths a peer parses are refused when they would change what it does: a control byte in any
// path setting or in the working directory a default takes (a second flow line, a subject cut
// in two), a blank in the scan directory of a run whose subjects separate paths by blanks, and
// a scan pattern that leads out of the scan directory in the outbound. Files the pattern finds
// in a folder of the scan directory are named where they are; batches in the outbound-only
// mode are cut by the subject the packet carries (bare names).
#include "outbound_reading.h"
#include "sandbox.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const std::string kError = "Error reading configuration file (";

Config outboundOnly() {
    return Config::typical().remove("MESSAGE_DIR").add("OUTBOUND_DIR", "C:\\outb");
}

struct RefusedCase {
    std::string why;
    Config config;
    std::string directory; // made on the drive first, when not empty
    std::string line;
};

void expectRefused(const RefusedCase& c, const std::string& workingDirectory = "WORK") {
    SCOPED_TRACE(c.why);
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    sandbox.makeFile("OUT/B.ZIP", 1);
    if (!c.directory.empty())
        sandbox.drive.makeDir(c.directory);
    sandbox.drive.write(workingDirectory + "/ROBOT.CNF", c.config.text());
    sandbox.drive.write("WORK/LETTER.TXT", "Hello.\r\n");
    TalvenInvocation invocation = sandbox.invocation();
    invocation.workingDirectory = sandbox.drive / workingDirectory;
    const TalvenRun run = runTalven(invocation);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(linesAfterBanner(run.output), std::vector<std::string>{kError + c.line + ")"});
    EXPECT_TRUE(sandbox.netmailFiles().empty());
    EXPECT_EQ(sandbox.log(), "");
    std::vector<std::string> outbound;
    for (const auto& entry : fs::directory_iterator(sandbox.drive / "outb"))
        outbound.push_back(entry.path().filename().string());
    EXPECT_EQ(outbound, std::vector<std::string>{});
}

TEST(HostilePaths, AControlByteInAnyPathSettingIsRefusedBeforeAnythingIsWritten) {
    TALVEN_SKIP_ON_WINDOWS("folders with control bytes");
    for (const std::string& control : std::vector<std::string>{"\t", "\r", "\x7f", "\x1b"}) {
        const std::string dir = "D" + control + "D";
        const RefusedCase cases[] = {
            {"LOG_FILE", Config::typical().set("LOG_FILE", "C:\\WORK\\" + dir + ".LOG"), "",
             "LOG_FILE holds a control character"},
            {"SCAN_DIR", Config::typical().set("SCAN_DIR", "C:\\" + dir), dir,
             "SCAN_DIR holds a control character"},
            {"SCAN_PATTERN", Config::typical().set("SCAN_PATTERN", dir + "\\*.*"), "OUT/" + dir,
             "SCAN_PATTERN holds a control character"},
            {"DBRIDGE_DIR",
             Config::typical().set("INIT_SCAN", "Yes").set("DBRIDGE_DIR", "C:\\" + dir), dir,
             "DBRIDGE_DIR holds a control character"},
            {"LETTER_FILE", Config::typical().set("LETTER_FILE", "C:\\WORK\\" + dir), "",
             "LETTER_FILE holds a control character"},
            {"MESSAGE_DIR", Config::typical().set("MESSAGE_DIR", "C:\\" + dir), dir,
             "MESSAGE_DIR holds a control character"},
            {"OUTBOUND_DIR", outboundOnly().set("OUTBOUND_DIR", "C:\\" + dir), dir,
             "OUTBOUND_DIR holds a control character"},
        };
        for (const RefusedCase& c : cases)
            expectRefused({c.why + " with byte " + std::to_string(int(control[0])), c.config,
                           c.directory, c.line});
    }
}

// Without SCAN_DIR the scan directory is the working directory: a newline there would put a
// second line into a flow file (with `^`, one naming a file the mailer then deletes).
TEST(HostilePaths, AControlByteInTheWorkingDirectoryIsRefusedAsSCAN_DIRs) {
    TALVEN_SKIP_ON_WINDOWS("folders with control bytes");
    for (const std::string& control : std::vector<std::string>{"\n", "\r", "\t"}) {
        const std::string work = "W" + control + "^" + "K";
        expectRefused({"stored messages, byte " + std::to_string(int(control[0])),
                       Config::typical().remove("SCAN_DIR"), "",
                       "SCAN_DIR holds a control character"},
                      work);
        expectRefused({"outbound, byte " + std::to_string(int(control[0])),
                       outboundOnly().remove("SCAN_DIR"), "", "SCAN_DIR holds a control character"},
                      work);
    }
}

TEST(HostilePaths, ABlankThatWouldSplitAStoredSubjectAndAPatternThatLeadsOutAreRefused) {
    const RefusedCase cases[] = {
        {"a blank in SCAN_DIR", Config::typical().set("SCAN_DIR", "C:\\MY OUT"), "MY OUT",
         "SCAN_DIR holds a blank"},
        {"a blank in the working directory", Config::typical().remove("SCAN_DIR"), "",
         "SCAN_DIR holds a blank"},
        {"a blank in the pattern's folder", Config::typical().set("SCAN_PATTERN", "A B\\*.ZIP"),
         "OUT/A B", "SCAN_PATTERN holds a blank"},
        {"a pattern that climbs", outboundOnly().set("SCAN_PATTERN", "..\\OTHER\\*.*"), "OTHER",
         "SCAN_PATTERN leads out of SCAN_DIR"},
        {"a pattern with a drive", outboundOnly().set("SCAN_PATTERN", "D:\\*.*"), "",
         "SCAN_PATTERN leads out of SCAN_DIR"},
        {"a pattern from the root", outboundOnly().set("SCAN_PATTERN", "\\OTHER\\*.*"), "OTHER",
         "SCAN_PATTERN leads out of SCAN_DIR"},
    };
    for (const RefusedCase& c : cases)
        expectRefused(c, c.why == "a blank in the working directory" ? "MY WORK" : "WORK");
}

// In the outbound a blank in the path is no separator: the flow file holds one path a line.
TEST(HostilePaths, ABlankInTheScanDirectoryIsKeptInTheOutbound) {
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    sandbox.makeFile("MY OUT/b.zip", 3);
    sandbox.writeConfig(outboundOnly().set("SCAN_DIR", "C:\\MY OUT").set("SCAN_PATTERN", "*.*"));
    const TalvenRun run = sandbox.run();
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(flowLines(sandbox.drive.read("outb/00fa0001.hlo")),
              std::vector<std::string>{sandbox.drive / "MY OUT/b.zip"});
}

// A pattern with a folder names the files where the scan found them, in the stored subject as
// in the flow file, in the folder's host spelling.
TEST(HostilePaths, APatternsFolderIsPartOfEveryPathThatNamesAFile) {
    TALVEN_SKIP_ON_WINDOWS("a folder spelled in another case is the same folder");
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    sandbox.makeFile("OUT/Sub/EVIL.ZIP", 4);
    sandbox.writeConfig(
        outboundOnly().set("SCAN_PATTERN", "SUB\\*.ZIP").add("MESSAGE_DIR", "C:\\NETMAIL"));
    const TalvenRun run = sandbox.run();
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(flowLines(sandbox.drive.read("outb/00fa0001.hlo")),
              std::vector<std::string>{sandbox.drive / "OUT/Sub/EVIL.ZIP"});
    EXPECT_EQ(sandbox.message("1.msg").subject, "C:\\OUT\\SUB\\EVIL.ZIP ");
}

// The packet's subject holds bare names, so a scan directory too long for a stored subject is
// no reason to refuse a file, and batches are as long as the bare names allow.
TEST(HostilePaths, TheOutboundOnlyModeCutsBatchesByTheSubjectItWrites) {
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    const std::string longDir = "OUT\\" + std::string(82, 'L');
    for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "E.ZIP", "F.ZIP", "G.ZIP", "H.ZIP",
                             "I.ZIP", "J.ZIP", "K.ZIP", "L.ZIP", "M.ZIP"})
        sandbox.makeFile("OUT/" + std::string(82, 'L') + "/" + name, 1);
    sandbox.writeConfig(outboundOnly().set("SCAN_DIR", "C:\\" + longDir));
    const TalvenRun run = sandbox.run();
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    const PacketContents packet = readPacket(sandbox.drive / "outb/00fa0001.hut");
    ASSERT_EQ(packet.messages.size(), 2u);
    // Eleven entries of six characters make 66; a twelfth would make 72.
    EXPECT_EQ(packet.messages[0].subject,
              "A.ZIP B.ZIP C.ZIP D.ZIP E.ZIP F.ZIP G.ZIP H.ZIP I.ZIP J.ZIP K.ZIP ");
    EXPECT_EQ(packet.messages[1].subject, "L.ZIP M.ZIP ");
}

// The log and the rescan flag stand in directories others may write to: a link planted under
// their names, symbolic or hard, leads no append and no truncation to its target.
TEST(HostilePaths, ALinkAtTheLogOrTheRescanFlagIsNotFollowed) {
    TALVEN_SKIP_ON_WINDOWS("it plants symbolic links");
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard links" : "symbolic links");
        Sandbox sandbox;
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.drive.makeDir("DB");
        sandbox.drive.write("secret", "private bytes\n");
        const auto plant = [&](const std::string& name) {
            if (hard)
                fs::create_hard_link(sandbox.drive / "secret", sandbox.drive / name);
            else
                fs::create_symlink(sandbox.drive / "secret", sandbox.drive / name);
        };
        plant("WORK/TALVEN.LOG");
        plant("DB/DBRIDGE.RSN");
        sandbox.writeConfig(Config::typical().set("INIT_SCAN", "Yes"));
        const TalvenRun run = sandbox.run();
        EXPECT_EQ(run.exitStatus, 3); // sent, not recorded
        EXPECT_EQ(
            linesAfterBanner(run.output),
            (std::vector<std::string>{"Unable to open log file for writing",
                                      "Warning: Unable to create a D'Bridge netmail rescan file"}));
        EXPECT_EQ(sandbox.drive.read("secret"), "private bytes\n");
    }
}

} // namespace
