// talven --check end to end: the report on a good configuration and what the run then does,
// that nothing on disk changes, the fatal line a run would print, misspelt keys, the warnings,
// and the JSON form.
#include "check_reading.h"
#include "sandbox.h"
#include "support/directory_lock_holder.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The two leading blanks are part of the text: expectLines looks for whole report lines, so a
// change to the indent or the wording fails the case that uses this.
const std::string kEmptyNetmail =
    "  MESSAGE_DIR holds no numbered message: the first message would be 1.msg, which some "
    "tossers (crashmail among them) never export";

// A sandbox with a typical configuration, a high-water 1.msg, one new file, one in the log
// and one whose long name a run without LONG_NAMES passes over.
struct GoodSetup {
    Sandbox sandbox;
    // The files are chosen to give one of each outcome: B.ZIP is sent, C.ZIP is known from the
    // log, and the third name does not fit 8.3. With 1.msg in place the next message is 2.msg and
    // the warning about an empty netmail directory stays away.
    GoodSetup() {
        sandbox.writeConfig(Config::typical());
        sandbox.drive.write("NETMAIL/1.msg", "");
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.makeFile("OUT/C.ZIP", 2);
        sandbox.makeFile("OUT/nodelist-2026.zip", 3);
        // The size must equal the one C.ZIP was made with, 2 bytes: the check passes the file over
        // because name and size are both in the log.
        sandbox.drive.write("WORK/TALVEN.LOG", logLine("C.ZIP", 2));
    }
};

TEST(Check, AGoodConfigurationIsReportedAndNothingOnDiskChanges) {
    GoodSetup setup;
    const Sandbox& sandbox = setup.sandbox;
    // Taken once the setup is complete, so that a difference found later can only come from the
    // check.
    const auto before = treeState(sandbox.drive);

    const TalvenRun run = sandbox.run({"--check", "ROBOT"});

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.errors, "");
    // This has to come before the real run further down, which writes a message into the same
    // tree.
    EXPECT_EQ(treeState(sandbox.drive), before);
    const std::vector<std::string> lines = outputLines(run.output);
    ASSERT_GE(lines.size(), 2u);
    // No banner: who the check ran as, then the file.
    EXPECT_EQ(lines[0].rfind("Checked as user ", 0), 0u) << lines[0];
    // The expected id is the test's own effective uid, since the program is started by the test
    // and reports whom it runs as.
    EXPECT_NE(lines[0].find(" (uid " + std::to_string(geteuid()) + "), group "), std::string::npos);
    EXPECT_EQ(lines[1], "Configuration file: ROBOT.CNF");
    // Whole lines are compared, but not their order. B.ZIP gets 2.msg because 1.msg is the highest
    // number there.
    expectLines(lines, {
                           "  SCAN_DIR        = C:\\OUT",
                           "  PRIORITY        = HOLD",
                           "  LONG_NAMES      default: No",
                           "  MESSAGE_DIR  C:\\NETMAIL\\ -> " + (sandbox.drive / "NETMAIL"),
                           "               directory, readable, writable (listed, messages "
                           "written to it: stored messages wait here for a tosser or a mailer "
                           "that reads *.msg; binkd does not): ok",
                           "  1. 2:250/1 (zone 2, net 250, node 1, point 0), name Sysop",
                           "  send B.ZIP, 1 bytes: 2.msg to 2:250/1",
                           "  pass over C.ZIP, 2 bytes: already in the log with that size",
                           "  pass over nodelist-2026.zip: not an 8.3 name (LONG_NAMES = Yes "
                           "would offer it)",
                           "Keys that are no settings:",
                           "Warnings:",
                           "  none",
                       });
    EXPECT_EQ(lines.back(), kReachesItsEnd);

    // The run then does what the check said.
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    // Exactly one message was added, so neither C.ZIP nor the long name caused one. The subject
    // then shows that it carries B.ZIP, with a blank after the path.
    EXPECT_EQ(sandbox.netmailFiles(), (std::vector<std::string>{"1.msg", "2.msg"}));
    EXPECT_EQ(sandbox.message("2.msg").subject, "C:\\OUT\\B.ZIP ");
}

// One configuration that stops a run. No expected text is stored here: the loop takes it from a
// real run over the same sandbox, so a reworded fatal line needs no change in the table.
struct FatalCase {
    const char* why;
    // Called before the configuration is written, so it may alter the settings, the files on the
    // drive, or both.
    std::function<void(Sandbox&, Config&)> change;
};

// For each configuration a run ends with a fatal line: the check ends with status 1 and names
// that line exactly, as the run prints it, and still reports the rest.
TEST(Check, AConfigurationARunWouldEndOnGivesTheRunsOwnLine) {
    const FatalCase cases[] = {
        {"FROM_ADDRESS missing", [](Sandbox&, Config& c) { c.remove("FROM_ADDRESS"); }},
        {"TO_ADDRESS too long",
         [](Sandbox&, Config& c) { c.add("TO_ADDRESS", "2:250/100.1234567890123"); }},
        {"DBRIDGE_DIR missing with INIT_SCAN on",
         [](Sandbox&, Config& c) { c.set("INIT_SCAN", "Yes").remove("DBRIDGE_DIR"); }},
        {"PRIORITY missing (a warning, then the error)",
         [](Sandbox&, Config& c) { c.remove("PRIORITY"); }},
        {"LETTER_FILE not there",
         [](Sandbox&, Config& c) { c.set("LETTER_FILE", "C:\\WORK\\NONE.TXT"); }},
        {"MESSAGE_DIR missing", [](Sandbox&, Config& c) { c.remove("MESSAGE_DIR"); }},
        {"SCAN_PATTERN past 259 characters",
         [](Sandbox&, Config& c) { c.set("SCAN_PATTERN", std::string(255, '?')); }},
        {"the first of two: FROM_ADDRESS before MESSAGE_DIR",
         [](Sandbox&, Config& c) { c.remove("MESSAGE_DIR").remove("FROM_ADDRESS"); }},
        {"no message number left",
         [](Sandbox& s, Config&) { s.drive.write("NETMAIL/32767.msg", ""); }},
        {"MESSAGE_DIR not there, with a file to send",
         [](Sandbox&, Config& c) { c.set("MESSAGE_DIR", "C:\\NOWHERE"); }},
        {"an 8.3 name too long for a subject",
         [](Sandbox&, Config& c) { c.set("SCAN_DIR", "C:\\OUT\\" + std::string(60, 'D')); }},
        {"file list header past the text limit",
         [](Sandbox& s, Config& c) {
             // The case needs both changes: the file list switched on, and a letter of 8100 bytes.
             c.set("ADD_FILELIST", "Yes");
             s.drive.write("WORK/LETTER.TXT", std::string(8100, 'L'));
         }},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        // Some cases fail only when there is something to send, such as the netmail directory that
        // is not there, so one file is offered in each of them.
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.drive.makeDir("OUT/" + std::string(60, 'D'));
        sandbox.makeFile("OUT/" + std::string(60, 'D') + "/LONGER.ZIP", 1);
        // The misspelt key goes into each case to show, at the end of the loop, that the report
        // still lists such keys when a fatal line closes it.
        Config config = Config::typical().add("ADD_FILLIST", "Yes");
        // Must come before writeConfig, as the file is made from this object and a later change to
        // it would not reach the program.
        c.change(sandbox, config);
        sandbox.writeConfig(config);
        const auto before = treeState(sandbox.drive);

        // The check goes first because a run may write to the drive. As the check leaves the tree
        // as it was, the run then meets the same state and the two outputs can be compared.
        const TalvenRun check = sandbox.run({"--check", "ROBOT"});
        EXPECT_EQ(treeState(sandbox.drive), before);
        const TalvenRun run = sandbox.run();

        // Proves the case itself: if the run did not fail, there would be no fatal line to compare
        // with, so the test stops here.
        ASSERT_EQ(run.exitStatus, 1);
        // The run prints a banner and the check does not, so the banner is taken off here while
        // the check's output is used whole.
        const std::vector<std::string> runLines = linesAfterBanner(run.output);
        // Calling back() on an empty vector is undefined, so the test must stop here and not
        // merely record a failure.
        ASSERT_FALSE(runLines.empty());
        const std::vector<std::string> lines = outputLines(check.output);
        EXPECT_EQ(check.exitStatus, 1);
        // Guards the size() - 2 below, which is unsigned and would wrap round to a huge index for
        // fewer than two lines.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], kEndsWith);
        // The run's last line is the fatal one and must appear unchanged. Those before it are
        // warnings, which the report indents, so they are sought below with two blanks in front.
        EXPECT_EQ(lines.back(), runLines.back());
        // The warnings the run printed before its fatal line are in the report too.
        for (std::size_t i = 0; i + 1 < runLines.size(); ++i)
            expectLines(lines, {"  " + runLines[i]});
        expectLines(lines, {"  ADD_FILLIST: not a setting; did you mean ADD_FILELIST?"});
    }
}

// The report keeps the key as it was typed (scan_dri) and gives the suggestion in capitals. COLOUR
// and TO are near no setting: as whole lines are compared, a suggestion added to either would fail
// the test.
TEST(Check, KeysThatAreNoSettingsAreListedWithTheNearestSetting) {
    const std::pair<const char*, const char*> cases[] = {
        {"ADD_FILLIST", "  ADD_FILLIST: not a setting; did you mean ADD_FILELIST?"},
        {"scan_dri", "  scan_dri: not a setting; did you mean SCAN_DIR?"},
        {"LOGFILE", "  LOGFILE: not a setting; did you mean LOG_FILE?"},
        {"LONGNAME", "  LONGNAME: not a setting; did you mean LONG_NAMES?"},
        {"COLOUR", "  COLOUR: not a setting"},
        {"TO", "  TO: not a setting"},
    };
    Sandbox sandbox;
    // A real setting in small letters, there for the count at the end: if it were taken for an
    // unknown key, the count would be 7 instead of 6.
    Config config = Config::typical().add("long_names", "no");
    for (const auto& [key, line] : cases)
        config.add(key, "1");
    sandbox.writeConfig(config);

    const TalvenRun run = sandbox.run({"--check", "ROBOT"});

    // Unknown keys alone do not change the status: the check still ends with 0.
    EXPECT_EQ(run.exitStatus, 0);
    const std::vector<std::string> lines = outputLines(run.output);
    for (const auto& [key, line] : cases)
        expectLines(lines, {line});
    // A setting spelt in another case is a setting.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("not a setting") != l.npos; }),
              std::size(cases));
}

// A switch is on only for the whole value Yes: a value the run takes for No (a blank after
// Yes, which no one sees, or On) is shown as off beside it, so the report does not read as on.
TEST(Check, ASwitchSaysWhetherTheRunTakesItAsOn) {
    Sandbox sandbox;
    sandbox.writeConfig(Config::typical()
                            .set("LONG_NAMES", "Yes ")
                            .set("ADD_FILELIST", "yes")
                            .set("INIT_SCAN", "On"));

    const TalvenRun text = sandbox.run({"--check", "ROBOT"});
    // Both forms can be taken from one sandbox because the check changes nothing on disk.
    const TalvenRun json = sandbox.run({"--check", "--json", "ROBOT"});

    // LONG_NAMES shows two blanks before (off): the first belongs to the value, the second is the
    // report's own. The small-letter yes counts as on, so case does not matter, but a trailing
    // blank does.
    expectLines(outputLines(text.output), {
                                              "  LONG_NAMES      = Yes  (off)",
                                              "  ADD_FILELIST    = yes (on)",
                                              "  INIT_SCAN       = On (off)",
                                          });
    // The value keeps its blank in the JSON too. is_default is false although the switch has the
    // same effect as the default No: it tells what was written, and on tells what the run makes of
    // it.
    EXPECT_NE(json.output.find("{\"key\":\"LONG_NAMES\",\"value\":\"Yes \",\"default\":\"No\","
                               "\"is_default\":false,\"lines\":1,\"on\":false}"),
              std::string::npos)
        << json.output;
    EXPECT_NE(json.output.find("\"lines\":1,\"on\":true}"), std::string::npos);
}

// One situation that deserves a warning but does not stop a run. Unlike the fatal cases, each
// spells out its text in full.
struct WarningCase {
    const char* why;
    // Prepares the sandbox; what it returns is held while the check runs.
    std::function<std::shared_ptr<void>(Sandbox&, Config&)> prepare;
    // The whole report line, with its two leading blanks.
    std::string warning;
};

// For cases that have nothing to keep alive: an empty pointer of the type prepare returns.
std::shared_ptr<void> nothingHeld() {
    return nullptr;
}

TEST(Check, WarnsOfWhatASysopNeedsToKnowAndStillEndsWithStatusZero) {
    const WarningCase cases[] = {
        {"an empty netmail directory",
         [](Sandbox& s, Config&) {
             // The loop puts 1.msg into each sandbox before prepare is called, so that the other
             // cases do not draw this warning as well. This case takes it away again.
             fs::remove(s.drive / "NETMAIL/1.msg");
             return nothingHeld();
         },
         kEmptyNetmail},
        {"a scan directory that does not exist",
         [](Sandbox&, Config& c) {
             // B.ZIP still lies in OUT, but nothing looks there now. A missing scan directory is
             // no error.
             c.set("SCAN_DIR", "C:\\NOWHERE");
             return nothingHeld();
         },
         "  SCAN_DIR C:\\NOWHERE\\ does not exist: a run sends nothing"},
        {"the rescan flag's directory does not exist",
         [](Sandbox&, Config& c) {
             // Here the setting is present and only its directory is missing, which gives a
             // warning. With the setting itself left out and INIT_SCAN on, a run ends with a fatal
             // line, as the test of fatal lines shows.
             c.set("INIT_SCAN", "Yes").set("DBRIDGE_DIR", "C:\\NODB");
             return nothingHeld();
         },
         "  DBRIDGE_DIR C:\\NODB\\DBRIDGE.RSN is in a directory that does not exist: a run "
         "ends without the rescan flag"},
        {"another run holds the lock",
         [](Sandbox& s, Config&) {
             // The descriptor is put on the heap because the lock has to outlast this function: a
             // local one would be closed on return, before the check starts.
             auto holder = std::make_shared<UniqueFd>(holdDirectoryLock(s.drive / "NETMAIL"));
             // An EXPECT and not an ASSERT, since the ASSERT macros of GoogleTest return without a
             // value and do not compile in a function that returns one.
             EXPECT_TRUE(holder->valid());
             // A shared_ptr<void> remembers how to destroy what it was made from, so the UniqueFd
             // is still destroyed properly when the last copy goes.
             return std::shared_ptr<void>(holder);
         },
         "  MESSAGE_DIR is locked by another run now: a run would wait for it "
         "(TALVEN_LOCK_WAIT seconds at most)"},
        {"the log rotated away",
         [](Sandbox& s, Config&) {
             // The line matches the B.ZIP of 1 byte in OUT. As it stands in the rotated copy and
             // not in the log, this is the very file that would be sent again.
             s.drive.write("WORK/TALVEN.LOG.1", logLine("B.ZIP", 1));
             return nothingHeld();
         },
         "  LOG_FILE C:\\WORK\\TALVEN.LOG has a rotated copy beside it, TALVEN.LOG.1: a file "
         "whose line is only there is sent again by the next run (the log is the run's memory; "
         "do not rotate it)"},
        {"the log rotated with a date and compressed",
         [](Sandbox& s, Config&) {
             // The file is empty and its name is in small letters: the name alone decides, and its
             // case does not matter.
             s.drive.write("WORK/talven.log-20261231.gz", "");
             return nothingHeld();
         },
         "  LOG_FILE C:\\WORK\\TALVEN.LOG has a rotated copy beside it, talven.log-20261231.gz: a "
         "file whose line is only there is sent again by the next run (the log is the run's "
         "memory; do not rotate it)"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        sandbox.drive.write("NETMAIL/1.msg", "");
        sandbox.makeFile("OUT/B.ZIP", 1);
        Config config = Config::typical();
        // Lives until the end of this pass, so a lock is still held while the check runs. Being
        // declared after the sandbox, it is let go before the sandbox is destroyed.
        const std::shared_ptr<void> held = c.prepare(sandbox, config);
        sandbox.writeConfig(config);
        const auto before = treeState(sandbox.drive);

        const TalvenRun run = sandbox.run({"--check", "ROBOT"});

        EXPECT_EQ(treeState(sandbox.drive), before);
        EXPECT_EQ(run.exitStatus, 0);
        const std::vector<std::string> lines = outputLines(run.output);
        expectLines(lines, {c.warning});
        // Needed before back(), as the expectations above let the test go on even when there was
        // no output.
        ASSERT_FALSE(lines.empty());
        // A warning never takes the place of the verdict: even with the lock held elsewhere, the
        // report says that a run would finish.
        EXPECT_EQ(lines.back(), kReachesItsEnd);
    }
}

// Names beside the log that only begin like it are no rotated copies of it.
TEST(Check, OnlyARotatedCopyOfTheLogIsWarnedOf) {
    Sandbox sandbox;
    sandbox.drive.write("NETMAIL/1.msg", "");
    sandbox.writeConfig(Config::typical());
    // None of these has a plain number or date after the log's name: letters alone, a digit
    // followed by a letter, a bare dot or dash, or .gz with no number before it.
    for (const char* name : {"TALVEN.LOG.bak", "TALVEN.LOGS", "TALVEN.LOG.1x", "TALVEN.LOG.",
                             "TALVEN.LOG-", "TALVEN.LOG.gz"})
        sandbox.drive.write(std::string("WORK/") + name, "");
    const TalvenRun run = sandbox.run({"--check", "ROBOT"});
    EXPECT_EQ(run.exitStatus, 0);
    // Searches the whole output for the words both rotation warnings share, so a warning about any
    // one of the six names fails the test.
    EXPECT_EQ(run.output.find("rotated copy"), std::string::npos) << run.output;
}

// Of names that differ only in case a run takes one (the one a path lookup finds); the check
// lists each other as passed over, naming the one taken, which the run then sends.
TEST(Check, ANameThatDiffersFromAnotherOnlyInCaseIsListedAsPassedOver) {
    // Where file names ignore case, the second name of each pair would be the first file again,
    // and there would be nothing to pass over.
    TALVEN_SKIP_ON_WINDOWS("names that differ only in case");
    Sandbox sandbox;
    sandbox.drive.write("NETMAIL/1.msg", "");
    for (const char* name : {"REPORT.ZIP", "report.zip", "My-Report.txt", "my-report.txt"})
        sandbox.makeFile(std::string("OUT/") + name, 1);
    // The pattern has to match both .ZIP and .txt, and LONG_NAMES has to be on because My-Report
    // has 9 characters before the dot, one too many for 8.3.
    sandbox.writeConfig(Config::typical().set("SCAN_PATTERN", "*.*").add("LONG_NAMES", "Yes"));

    const TalvenRun check = sandbox.run({"--check", "ROBOT"});

    EXPECT_EQ(check.exitStatus, 0);
    // Both files are announced for 2.msg because one message can carry several: their paths share
    // its subject.
    expectLines(outputLines(check.output),
                {
                    "  send My-Report.txt, 1 bytes: 2.msg to 2:250/1",
                    "  send REPORT.ZIP, 1 bytes: 2.msg to 2:250/1",
                    "  pass over my-report.txt: another file has this name in another case, and "
                    "a run looks only at My-Report.txt",
                    "  pass over report.zip: another file has this name in another case, and a "
                    "run looks only at REPORT.ZIP",
                });
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    // Each path is followed by a blank, the last one too: 20 + 1 + 17 + 1 = 39 characters.
    EXPECT_EQ(sandbox.message("2.msg").subject, "C:\\OUT\\My-Report.txt C:\\OUT\\REPORT.ZIP ");
}

// A control byte in a name the scan cannot offer, or in a value, is shown as \xNN: a line
// feed would otherwise split a report line and an escape would talk to the terminal.
TEST(Check, ControlBytesInNamesAndValuesAreShownEscaped) {
    TALVEN_SKIP_ON_WINDOWS("names with control bytes");
    Sandbox sandbox;
    sandbox.drive.write("NETMAIL/1.msg", "");
    sandbox.makeFile("OUT/bad\nname.zip", 1);
    // The hexadecimal escape ends at 1b because the bracket is no hexadecimal digit. Sent raw to a
    // terminal, this sequence would clear the screen.
    sandbox.makeFile("OUT/esc\x1b[2J.zip", 2);
    // The tab stands inside Sys and op, and the key begins with byte 01. This covers a value and a
    // key as well as the file names.
    sandbox.writeConfig(Config::typical().set("TO_USER_NAME", "Sys\top").add("\x01KEY", "1"));

    const TalvenRun run = sandbox.run({"--check", "ROBOT"});

    EXPECT_EQ(run.exitStatus, 0);
    const std::vector<std::string> lines = outputLines(run.output);
    // The doubled backslashes are C++ spelling: the report holds one backslash, an x and two small
    // hexadecimal digits, so a tab becomes \x09.
    expectLines(lines, {
                           "  pass over bad\\x0aname.zip: not a name a mailer can send",
                           "  pass over esc\\x1b[2J.zip: not a name a mailer can send",
                           "  1. 2:250/1 (zone 2, net 250, node 1, point 0), name Sys\\x09op",
                           "  \\x01KEY: not a setting",
                       });
    // Goes over the whole report, not just the four lines above. A raw line feed would not show up
    // here, since the output is already split at line ends, but it would break the first expected
    // line.
    for (const std::string& line : lines) {
        // The cast matters where char is signed: a byte from 0x80 up would be negative there and
        // be counted as a control byte.
        EXPECT_EQ(std::count_if(
                      line.begin(), line.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }),
                  0)
            << line;
    }
}

// Without SCAN_DIR the working directory is the watched one; one whose name holds a line
// feed or a tab is refused by a run, and the check gives the same line, never an abort.
TEST(Check, AWorkingDirectoryWithAControlByteGivesTheRunsLine) {
    TALVEN_SKIP_ON_WINDOWS("names with control bytes");
    for (const char* name : {"x\n^elsewhere", "y\tz"}) {
        SCOPED_TRACE(name);
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        sandbox.drive.makeDir(name);
        // SCAN_DIR is taken out so that the working directory is used, and the outbound stands in
        // for the netmail directory as the place to write to.
        sandbox.writeConfig(Config::typical()
                                .remove("SCAN_DIR")
                                .remove("MESSAGE_DIR")
                                .add("OUTBOUND_DIR", "C:\\outb")
                                .add("FILE_AREA", "NODEDIFF"));
        // Named by its full path, because the program is started in another directory and a bare
        // ROBOT would be looked for there.
        TalvenInvocation invocation = sandbox.invocation({"--check", "C:\\WORK\\ROBOT"});
        invocation.workingDirectory = sandbox.drive / std::string(name);
        const TalvenRun check = runTalven(invocation);
        // Only the arguments change, so the run starts in the same odd directory with the same
        // configuration as the check.
        invocation.arguments = {"C:\\WORK\\ROBOT"};
        const TalvenRun run = runTalven(invocation);

        ASSERT_EQ(run.exitStatus, 1);
        const std::vector<std::string> lines = outputLines(check.output);
        // An abort would give some other status, and the error output is then printed to help find
        // the cause.
        EXPECT_EQ(check.exitStatus, 1) << check.errors;
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], kEndsWith);
        EXPECT_EQ(lines.back(), linesAfterBanner(run.output).back());
    }
}

TEST(Check, AConfigurationFileThatIsNotThereIsSaidToBeNotFound) {
    Sandbox sandbox;
    // No configuration was written at all. The bare name gets .CNF added, as the second line of
    // the report shows.
    const TalvenRun run = sandbox.run({"--check", "NOWHERE"});

    EXPECT_EQ(run.exitStatus, 1);
    const std::vector<std::string> lines = outputLines(run.output);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Configuration file: NOWHERE.CNF: not found");
    // A missing file ends like one with no settings: the run's complaint is about FROM_ADDRESS,
    // the first mandatory setting it misses.
    EXPECT_EQ(lines.back(), "Error reading configuration file (FROM_ADDRESS mandatory)");
}

TEST(Check, JsonIsOneObjectWithTheSameContent) {
    TALVEN_SKIP_ON_WINDOWS("names with control bytes and quotes");
    GoodSetup setup;
    Sandbox& sandbox = setup.sandbox;
    // A long name with a quote and a byte past ASCII, offered with LONG_NAMES on.
    sandbox.makeFile("OUT/caf\xE9\"1\".zip", 4);
    // Replaces the configuration that GoodSetup wrote, while its files and log stay. With
    // LONG_NAMES on, the long names are now offered too.
    sandbox.writeConfig(Config::typical().add("LONG_NAMES", "Yes").add("ADD_FILLIST", "Yes"));
    const auto before = treeState(sandbox.drive);

    const TalvenRun run = sandbox.run({"--check", "--json", "ROBOT"});

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(treeState(sandbox.drive), before);
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.output.back(), '\n');
    EXPECT_TRUE(isOneJsonObject(run.output)) << run.output;
    for (const std::string& field : {
             std::string("\"configuration_found\":true"),
             std::string("{\"key\":\"LONG_NAMES\",\"value\":\"Yes\""),
             "{\"setting\":\"MESSAGE_DIR\",\"path\":\"C:\\\\NETMAIL\\\\\",\"host_path\":\"" +
                 (sandbox.drive / "NETMAIL") + "\",\"exists\":true,\"type\":\"directory\"",
             std::string("{\"key\":\"ADD_FILLIST\",\"nearest\":\"ADD_FILELIST\"}"),
             std::string("{\"address\":\"2:250/1\",\"zone\":2,\"net\":250,\"node\":1,"
                         "\"point\":0,\"name\":\"Sysop\"}"),
             std::string("{\"name\":\"B.ZIP\",\"size\":1,\"messages\":[{\"number\":2,"
                         "\"destination\":\"2:250/1\"}],\"outbound\":[]}"),
             std::string("{\"name\":\"caf\\u00e9\\\"1\\\".zip\",\"size\":4,\"messages\":[{"
                         "\"number\":2,"),
             std::string("{\"name\":\"C.ZIP\",\"size\":2,\"why\":\"already in the log with "
                         "that size\"}"),
             std::string("\"warnings\":[]"),
             std::string("\"fatal\":null,\"status\":0}"),
         }) {
        EXPECT_NE(run.output.find(field), std::string::npos) << field;
    }
}

} // namespace

namespace {

// What the steps of a run warn of while they read the settings and walk the watched
// directory reaches the check's JSON as data, each warning the run itself prints, and the
// check's output stays one JSON object.
TEST(Check, EveryWarningARunPrintsOnItsWayIsInTheJsonReport) {
    Sandbox sandbox;
    sandbox.drive.write("NETMAIL/1.msg", "");
    // A directory in the log's place exists but cannot be read as a file, whatever rights the
    // test's user has.
    sandbox.drive.makeDir("WORK/TALVEN.LOG"); // a log that cannot be read
    // 84 characters with the extension, too long for a subject even before the directory is put in
    // front.
    const std::string longName = std::string(80, 'n') + ".zip";
    sandbox.makeFile("OUT/" + longName, 1);
    sandbox.makeFile("OUT/B.ZIP", 1);
    // An unknown PRIORITY gives a warning and NORMAL is used, while a missing one is fatal, so
    // this value lets the run go on to the later warnings.
    sandbox.writeConfig(Config::typical()
                            .set("PRIORITY", "URGENT")
                            .set("SCAN_PATTERN", "*.*")
                            .add("LONG_NAMES", "Yes"));
    // Written without indent, as the run prints them. They come from three different steps:
    // reading the settings, reading the log and walking the directory.
    const std::vector<std::string> stepWarnings = {
        "Unrecognized netmail priority. Setting priority to NORMAL.",
        "Unable to open log file for matching against earlier files",
        "Skipped " + longName + ": too long for a subject",
    };

    // Again the check goes before the run, so that both meet the same files and log.
    const TalvenRun check = sandbox.run({"--check", "--json", "ROBOT"});
    const TalvenRun run = sandbox.run();

    EXPECT_TRUE(isOneJsonObject(check.output)) << check.output;
    const std::vector<std::string> printed = outputLines(run.output);
    for (const std::string& warning : stepWarnings) {
        SCOPED_TRACE(warning);
        EXPECT_NE(std::find(printed.begin(), printed.end(), warning), printed.end()) << run.output;
        // The warning is put into the JSON fragment as it is, which works because none of the
        // three holds a quote, a backslash or a control byte. A new one that does would have to be
        // escaped here first.
        EXPECT_NE(
            check.output.find("{\"setting\":null,\"value\":null,\"text\":\"" + warning + "\"}"),
            std::string::npos)
            << check.output;
    }
}

} // namespace
