// The run settings as a whole run shows them: the lines a bad configuration prints, the
// defaults, the destination list and the priority bits of the messages.
#include "fido/version.h"
#include "sandbox.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Seen in two situations: a missing PRIORITY prints it and then ends the run with an error, while
// an empty or unknown value prints it alone and the mail goes out as NORMAL.
const std::string kPriorityWarning = "Unrecognized netmail priority. Setting priority to NORMAL.";

// One way to spoil a working configuration: change edits the typical one in place, and lines is
// the whole output expected after the banner, in order.
struct RefusedCase {
    const char* why;
    std::function<void(Config&)> change;
    std::vector<std::string> lines;
};

// Each case starts from a configuration that works, so the expected message can only come from the
// case's own change. Cases that spoil two settings at once pin down the order of the checks,
// because only the first problem found is reported.
TEST(Settings, ABadConfigurationEndsTheRunBeforeAnythingIsWritten) {
    const std::string tooLongAddress = "2:250/100.1234567890123"; // 23 characters
    // Shorter than a path may be, longer than a configuration line holds with its key.
    const std::string longPath = "C:\\" + std::string(250, 'L');
    // The lambdas capture tooLongAddress and longPath by reference, so both must be declared
    // before this table and outlive it. A long FROM_ADDRESS is reported like a missing one, while
    // TO_ADDRESS has a message of its own; that case uses add, which leaves the valid first
    // address in place and makes the long one the second destination.
    const RefusedCase cases[] = {
        {"FROM_ADDRESS missing",
         [](Config& c) { c.remove("FROM_ADDRESS"); },
         {"Error reading configuration file (FROM_ADDRESS mandatory)"}},
        {"FROM_ADDRESS too long for an address",
         [&](Config& c) { c.set("FROM_ADDRESS", tooLongAddress); },
         {"Error reading configuration file (FROM_ADDRESS mandatory)"}},
        {"TO_ADDRESS missing",
         [](Config& c) { c.remove("TO_ADDRESS"); },
         {"Error reading configuration file (TO_ADDRESS mandatory)"}},
        {"first TO_ADDRESS empty",
         [](Config& c) { c.set("TO_ADDRESS", ""); },
         {"Error reading configuration file (TO_ADDRESS mandatory)"}},
        {"TO_ADDRESS too long",
         [&](Config& c) { c.add("TO_ADDRESS", tooLongAddress); },
         {"Error reading configuration file (TO_ADDRESS too long)"}},
        {"DBRIDGE_DIR missing with INIT_SCAN on",
         [](Config& c) { c.set("INIT_SCAN", "yes").remove("DBRIDGE_DIR"); },
         {"Error reading configuration file (DBRIDGE_DIR mandatory with INIT_SCAN = Yes)"}},
        {"PRIORITY missing",
         [](Config& c) { c.remove("PRIORITY"); },
         {kPriorityWarning, "Error reading configuration file"}},
        {"LETTER_FILE not there",
         [](Config& c) { c.set("LETTER_FILE", "C:\\WORK\\NONE.TXT"); },
         {"Error opening LETTER_FILE: C:\\WORK\\NONE.TXT"}},
        {"LETTER_FILE missing and no talven.msg",
         [](Config& c) { c.remove("LETTER_FILE"); },
         {"Error opening LETTER_FILE: talven.msg"}},
        {"LETTER_FILE a directory",
         [](Config& c) { c.set("LETTER_FILE", "C:\\DB"); },
         {"Error opening LETTER_FILE: C:\\DB"}},
        {"MESSAGE_DIR missing",
         [](Config& c) { c.remove("MESSAGE_DIR"); },
         {"Error reading configuration file (MESSAGE_DIR mandatory)"}},
        {"MESSAGE_DIR empty",
         [](Config& c) { c.set("MESSAGE_DIR", ""); },
         {"Error reading configuration file (MESSAGE_DIR mandatory)"}},
        {"DBRIDGE_DIR empty with INIT_SCAN on",
         [](Config& c) { c.set("INIT_SCAN", "Yes").set("DBRIDGE_DIR", ""); },
         {"Error reading configuration file (DBRIDGE_DIR mandatory with INIT_SCAN = Yes)"}},
        {"scan directory and pattern past 259 characters",
         [](Config& c) {
             // The directory has 3 + 236 = 239 characters and the pattern 20; with the separator
             // between them that makes 260, one past the limit. Each value is short enough by
             // itself, so only the joined path is refused.
             c.set("SCAN_DIR", "C:\\" + std::string(236, 'S'))
                 .set("SCAN_PATTERN", std::string(20, '?'));
         },
         {"Error reading configuration file (SCAN_PATTERN too long)"}},
        // Values past what one configuration line holds would be cut, naming another file.
        {"LOG_FILE longer than a line holds",
         [&](Config& c) { c.set("LOG_FILE", longPath); },
         {"Error reading configuration file (LOG_FILE too long)"}},
        {"SCAN_DIR longer than a line holds",
         [&](Config& c) { c.set("SCAN_DIR", longPath); },
         {"Error reading configuration file (SCAN_DIR too long)"}},
        {"DBRIDGE_DIR longer than a line holds",
         [&](Config& c) { c.set("INIT_SCAN", "Yes").set("DBRIDGE_DIR", longPath); },
         {"Error reading configuration file (DBRIDGE_DIR too long)"}},
        {"LETTER_FILE longer than a line holds",
         [&](Config& c) { c.set("LETTER_FILE", longPath); },
         {"Error reading configuration file (LETTER_FILE too long)"}},
        {"MESSAGE_DIR longer than a line holds",
         [&](Config& c) { c.set("MESSAGE_DIR", longPath); },
         {"Error reading configuration file (MESSAGE_DIR too long)"}},
        {"FROM_ADDRESS is checked before TO_ADDRESS",
         [](Config& c) { c.remove("TO_ADDRESS").remove("FROM_ADDRESS"); },
         {"Error reading configuration file (FROM_ADDRESS mandatory)"}},
        {"DBRIDGE_DIR is checked before PRIORITY",
         [](Config& c) { c.set("INIT_SCAN", "Yes").remove("DBRIDGE_DIR").remove("PRIORITY"); },
         {"Error reading configuration file (DBRIDGE_DIR mandatory with INIT_SCAN = Yes)"}},
        {"PRIORITY is checked before LETTER_FILE",
         [](Config& c) { c.remove("PRIORITY").set("LETTER_FILE", "C:\\WORK\\NONE.TXT"); },
         {kPriorityWarning, "Error reading configuration file"}},
        {"LETTER_FILE is checked before MESSAGE_DIR",
         [](Config& c) { c.set("LETTER_FILE", "C:\\WORK\\NONE.TXT").remove("MESSAGE_DIR"); },
         {"Error opening LETTER_FILE: C:\\WORK\\NONE.TXT"}},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.why);
        // A new sandbox for each case keeps files left by one run from deciding the checks of the
        // next.
        Sandbox sandbox;
        // A file waiting to be sent, so that an empty NETMAIL shows the run stopped early and not
        // that it had nothing to do.
        sandbox.makeFile("OUT/B.ZIP", 1);
        // set returns a reference into the temporary from typical(), so the result must be copied
        // into a Config and not bound to a reference. The case's change comes afterwards and can
        // still turn INIT_SCAN on.
        Config config = Config::typical().set("INIT_SCAN", "No");
        c.change(config);
        sandbox.writeConfig(config);

        const TalvenRun run = sandbox.run();

        EXPECT_EQ(linesAfterBanner(run.output), c.lines);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_TRUE(sandbox.netmailFiles().empty());
        // NETMAIL, the log and the rescan flag are the three places a run could leave a trace in
        // this layout.
        EXPECT_FALSE(sandbox.drive.exists("WORK/TALVEN.LOG"));
        EXPECT_FALSE(sandbox.drive.exists("DB/DBRIDGE.RSN"));
    }
}

TEST(Settings, AMissingConfigurationFileGetsAsFarAsFromAddress) {
    Sandbox sandbox;
    // The sandbox holds only ROBOT.CNF, so this name finds no configuration. There is no message
    // about the file itself: every key counts as missing, and FROM_ADDRESS is the first one
    // reported.
    const TalvenRun run = sandbox.run({"NOWHERE"});

    EXPECT_EQ(
        linesAfterBanner(run.output),
        std::vector<std::string>{"Error reading configuration file (FROM_ADDRESS mandatory)"});
    EXPECT_EQ(run.exitStatus, 1);
}

// The scan directory is joined to a current directory long enough to pass 259 characters.
TEST(Settings, AScanDirectoryPast259CharactersEndsTheRun) {
    Sandbox sandbox;
    const std::string deep = "WORK/" + std::string(30, 'D');
    sandbox.drive.makeDir(deep);
    // The configuration must lie in the deep directory, because ROBOT is looked up in the run's
    // current directory; the ROBOT.CNF in WORK plays no part.
    sandbox.drive.write(deep + "/ROBOT.CNF",
                        Config::typical().set("SCAN_DIR", std::string(230, 'S')).text());
    TalvenInvocation invocation = sandbox.invocation();
    invocation.workingDirectory = sandbox.drive / deep;

    const TalvenRun run = runTalven(invocation);

    EXPECT_EQ(linesAfterBanner(run.output),
              std::vector<std::string>{"Error reading configuration file (SCAN_DIR too long)"});
    EXPECT_EQ(run.exitStatus, 1);
}

// The LOG_FILE default comes from the program's own path, which can be long.
TEST(Settings, ADefaultLogPathPast259CharactersEndsTheRun) {
    Sandbox sandbox;
    sandbox.writeConfig(Config::typical().remove("LOG_FILE"));
    TalvenInvocation invocation = sandbox.invocation();
    // Only the name the program is started under changes, and the directory need not exist. Seen
    // from drive C: the default log would be C:\, 250 letters, a separator and TALVEN.LOG: 3 + 250
    // + 1 + 10 = 264 characters.
    invocation.argv0 = sandbox.drive / (std::string(250, 'P') + "/TALVEN");

    const TalvenRun run = runTalven(invocation);

    EXPECT_EQ(linesAfterBanner(run.output),
              std::vector<std::string>{"Error reading configuration file (LOG_FILE too long)"});
    EXPECT_EQ(run.exitStatus, 1);
}

// The value must begin with the whole word, in either case: Holding counts as HOLD, but HOL does
// not and falls back to NORMAL with a warning. Over the 0x0111 of NORMAL, HOLD adds 0x0200 and
// crash adds 0x0002.
TEST(Settings, PriorityGivesTheAttributeByTheWordTheValueBeginsWith) {
    struct Case {
        const char* value;
        std::uint16_t attribute;
        bool warned;
    } const cases[] = {
        {"HOLD", 0x0311, false},   {"Holding", 0x0311, false},  {"crash", 0x0113, false},
        {"NORMAL", 0x0111, false}, {"Normally", 0x0111, false}, {"HOL", 0x0111, true},
        {"urgent", 0x0111, true},  {"", 0x0111, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Sandbox sandbox;
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.writeConfig(Config::typical().set("PRIORITY", c.value));

        const TalvenRun run = sandbox.run();

        EXPECT_EQ(linesAfterBanner(run.output), c.warned
                                                    ? std::vector<std::string>{kPriorityWarning}
                                                    : std::vector<std::string>{});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(sandbox.message("1.msg").attribute, c.attribute);
    }
}

TEST(Settings, DestinationsPairTheNthAddressWithTheNthUserName) {
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 1);
    const std::string longName(40, 'N');
    // TO_ADDRESS ends up with five lines: 2:250/1 from typical(), then 2, 3, an empty one and 9.
    // The empty line ends the list, so node 9 gets nothing and three messages are written.
    // TO_USER_NAME keeps its single line, whose value set replaces.
    Config config = Config::typical();
    config.add("TO_ADDRESS", "2:250/2")
        .add("TO_ADDRESS", "2:250/3")
        .set("TO_USER_NAME", longName)
        .add("TO_ADDRESS", "")
        .add("TO_ADDRESS", "2:250/9");
    sandbox.writeConfig(config);

    // ASSERT, because the checks below read messages that a failed run would not have written.
    ASSERT_EQ(sandbox.run().exitStatus, 0);

    EXPECT_EQ(sandbox.netmailFiles(), (std::vector<std::string>{"1.msg", "2.msg", "3.msg"}));
    // The 40 characters of the name are cut to 35. The second address has no user name to pair
    // with and gets the placeholder text instead of the first name again.
    EXPECT_EQ(sandbox.message("1.msg").toUserName, longName.substr(0, 35));
    EXPECT_EQ(sandbox.message("2.msg").toUserName, "<Symbvar not found>");
    EXPECT_EQ(sandbox.message("2.msg").destNode, 2);
    EXPECT_EQ(sandbox.message("3.msg").destNode, 3);
}

// Empty path values are taken as missing: the log is named after the program, the letter is
// talven.msg and the scan directory the current one.
TEST(Settings, EmptyPathValuesTakeTheDefaultsOfMissingKeys) {
    Sandbox sandbox;
    sandbox.makeFile("WORK/B.ZIP", 1);
    sandbox.drive.write("WORK/talven.msg", "the default letter");
    // The dot in the directory name checks that .LOG is added to the last part of the path: the
    // log must be BIN.D/TALVEN.LOG. The directory has to exist for the log to be created in it.
    sandbox.drive.makeDir("BIN.D");
    sandbox.writeConfig(
        Config::typical().set("LOG_FILE", "").set("SCAN_DIR", "").set("LETTER_FILE", ""));
    TalvenInvocation invocation = sandbox.invocation();
    invocation.argv0 = sandbox.drive / "BIN.D/TALVEN";

    const TalvenRun run = runTalven(invocation);

    EXPECT_EQ(run.output, banner());
    EXPECT_EQ(run.exitStatus, 0);
    const StoredMessage message = sandbox.message("1.msg");
    // SCAN_PATTERN is still *.ZIP, which keeps the configuration and letter files, also in WORK,
    // out of the mail.
    EXPECT_EQ(message.subject, "C:\\WORK\\B.ZIP ");
    EXPECT_EQ(message.textArea, expectedTextArea("2:250/1 2:250/100", "the default letter"));
    EXPECT_EQ(sandbox.drive.read("BIN.D/TALVEN.LOG"), logLine("B.ZIP", 1));
}

TEST(Settings, OptionalKeysTakeTheirDefaults) {
    Sandbox sandbox;
    // A name that *.ZIP would leave out: its place in the subject below shows that an empty
    // SCAN_PATTERN takes every file.
    sandbox.makeFile("OUT/B.TXT", 1);
    sandbox.makeFile("OUT/C.ZIP", 2);
    sandbox.drive.write("WORK/talven.msg", "the default letter");
    // Y does not count as Yes for INIT_SCAN. If it did, the missing DBRIDGE_DIR would end the run
    // with an error, so exit status 0 proves that the setting stayed off.
    sandbox.writeConfig(Config::typical()
                            .set("FROM_USER_NAME", "")
                            .set("SCAN_PATTERN", "")
                            .remove("LETTER_FILE")
                            .remove("ADD_FILELIST")
                            .set("INIT_SCAN", "Y")
                            .remove("DBRIDGE_DIR"));

    const TalvenRun run = sandbox.run();

    EXPECT_EQ(run.output, banner());
    EXPECT_EQ(run.exitStatus, 0);
    const StoredMessage message = sandbox.message("1.msg");
    EXPECT_EQ(message.fromUserName, fido::kProgramName);
    EXPECT_EQ(message.subject, "C:\\OUT\\B.TXT C:\\OUT\\C.ZIP ");
    // The text holds the letter alone, so a missing ADD_FILELIST means no file list. LETTER.TXT is
    // still in WORK with other words, which shows that talven.msg was the file used.
    EXPECT_EQ(message.textArea, expectedTextArea("2:250/1 2:250/100", "the default letter"));
    EXPECT_FALSE(sandbox.drive.exists("DB/DBRIDGE.RSN"));
}

} // namespace
