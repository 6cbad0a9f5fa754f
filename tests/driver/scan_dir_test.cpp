// The forms of SCAN_DIR, seen in the subject of the message that attaches a file found there.
#include "sandbox.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One form of SCAN_DIR, with the place where a run started in workingDirectory should find A.ZIP.
// The expected subject ends in a blank, because each attached path is followed by one.
struct ScanDirCase {
    std::optional<std::string> value; // none: no SCAN_DIR key
    const char* workingDirectory;     // below C:\, "" for the root itself
    const char* fileAt;               // below the sandbox, D:\ is DDRIVE
    std::string subject;
};

// A relative value is joined to the current directory: from C:\WORK, "IN" and ".\IN" both give
// C:\WORK\IN, while "..\IN" keeps its dots as C:\WORK\..\IN. "\OUT" stays without a drive letter.
// "D:.\IN" is resolved to D:\IN, but "D:IN" goes into the subject as it stands.
TEST(ScanDir, EachFormNamesTheDirectoryItShould) {
    const ScanDirCase cases[] = {
        {std::nullopt, "WORK", "WORK/A.ZIP", "C:\\WORK\\A.ZIP "},
        {".", "WORK", "WORK/A.ZIP", "C:\\WORK\\A.ZIP "},
        {".\\IN", "WORK", "WORK/IN/A.ZIP", "C:\\WORK\\IN\\A.ZIP "},
        {"IN", "WORK", "WORK/IN/A.ZIP", "C:\\WORK\\IN\\A.ZIP "},
        {"..\\IN", "WORK", "IN/A.ZIP", "C:\\WORK\\..\\IN\\A.ZIP "},
        {".", "", "A.ZIP", "C:\\A.ZIP "},
        {".\\IN", "", "IN/A.ZIP", "C:\\IN\\A.ZIP "},
        {"IN", "", "IN/A.ZIP", "C:\\IN\\A.ZIP "},
        {"C:\\OUT\\", "WORK", "OUT/A.ZIP", "C:\\OUT\\A.ZIP "},
        {"\\OUT", "WORK", "OUT/A.ZIP", "\\OUT\\A.ZIP "},
        {"D:.", "WORK", "DDRIVE/A.ZIP", "D:\\A.ZIP "},
        {"d:.\\IN", "WORK", "DDRIVE/IN/A.ZIP", "D:\\IN\\A.ZIP "},
        {"D:IN", "WORK", "DDRIVE/IN/A.ZIP", "D:IN\\A.ZIP "},
    };
    for (const ScanDirCase& c : cases) {
        SCOPED_TRACE(c.value.value_or("(no key)") + " in C:\\" + c.workingDirectory);
        Sandbox sandbox;
        sandbox.drive.makeDir("DDRIVE");
        sandbox.makeFile(c.fileAt, 1);
        // SCAN_DIR is taken out first so that the row without a value really runs without the key;
        // typical() would otherwise supply C:\OUT.
        Config config = Config::typical().remove("SCAN_DIR").set("MESSAGE_DIR", "\\NETMAIL");
        if (c.value)
            config.set("SCAN_DIR", *c.value);
        const std::string workingDirectory = c.workingDirectory;
        // ROBOT is looked up in the directory the run starts in, so the rows that start in the
        // root need their configuration there and not in WORK.
        sandbox.drive.write(workingDirectory.empty() ? "ROBOT.CNF"
                                                     : workingDirectory + "/ROBOT.CNF",
                            config.text());
        TalvenInvocation invocation = sandbox.invocation();
        invocation.workingDirectory = sandbox.drive / c.workingDirectory;
        invocation.environment.emplace_back("TALVEN_DRIVE_D", sandbox.drive / "DDRIVE");

        const TalvenRun run = runTalven(invocation);

        EXPECT_EQ(run.output, banner());
        EXPECT_EQ(run.exitStatus, 0);
        // \NETMAIL is on the current drive, which a D:. form must have given back.
        EXPECT_EQ(sandbox.message("1.msg").subject, c.subject);
    }
}

// Outside every mapped drive the current directory is a host path; the join still works, with
// the host's separator.
TEST(ScanDir, ARelativeValueJoinsAHostCurrentDirectory) {
    // Only the current directory lies outside the mapped drive. The other paths of the typical
    // configuration still name C:, so the message is written to the sandbox and can be read from
    // there.
    Sandbox sandbox;
    TempDir outside;
    outside.write("IN/A.ZIP", "a");
    outside.write("ROBOT.CNF", Config::typical().set("SCAN_DIR", "IN").text());
    TalvenInvocation invocation = sandbox.invocation();
    invocation.workingDirectory = outside.path();

    const TalvenRun run = runTalven(invocation);

    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(sandbox.message("1.msg").subject, hostPath(outside.path() + "/IN/A.ZIP "));
}

// An absolute host path has no drive letter to map and is not joined to the current directory,
// although the run starts in C:\WORK. ASSERT stops the test on a failed run, before message() adds
// its own failures about a missing file.
TEST(ScanDir, AHostPathIsTakenAsItIs) {
    Sandbox sandbox;
    TempDir elsewhere;
    elsewhere.write("A.ZIP", "a");
    sandbox.writeConfig(Config::typical().set("SCAN_DIR", elsewhere.path()));

    ASSERT_EQ(sandbox.run().exitStatus, 0);

    EXPECT_EQ(sandbox.message("1.msg").subject, hostPath(elsewhere.path() + "/A.ZIP "));
}

// The two values fail at different stages. "1:." does not begin with a drive letter and is refused
// while the configuration is read. "Q:.\IN" passes that stage, but no drive Q is mapped, so asking
// for its current directory fails. Either way the run prints that one line after the banner and
// exits with 1.
TEST(ScanDir, ADriveThatCannotBeUsedEndsTheRun) {
    struct Case {
        const char* value;
        const char* line;
    } const cases[] = {
        {"1:.", "Error reading configuration file (SCAN_DIR drive not available: 1:.)"},
        {"Q:.\\IN", "Unable to obtain the current directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Sandbox sandbox;
        sandbox.writeConfig(Config::typical().set("SCAN_DIR", c.value));

        const TalvenRun run = sandbox.run();

        EXPECT_EQ(linesAfterBanner(run.output), std::vector<std::string>{c.line});
        EXPECT_EQ(run.exitStatus, 1);
    }
}

} // namespace
