// Only what the run's user can read is sent: a file it cannot read is passed over with a
// warning and not logged, and goes out with the first run after it can be read. The run is
// made as nobody, who cannot read a root-owned file of mode 600; needs root.
#include "check_reading.h"
#include "sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(UnreadableFiles, AreNotSentUntilTheyCanBeRead) {
    const passwd* const nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root and the user nobody, to run as a user who cannot read";
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 1);
    sandbox.makeFile("OUT/C.ZIP", 2);
    sandbox.drive.makeDir("NETMAIL");
    sandbox.writeConfig(Config::typical());
    sandbox.drive.write("WORK/LETTER.TXT", "Hello.\r\n");
    for (const auto& entry : fs::recursive_directory_iterator(sandbox.drive.path()))
        ASSERT_EQ(lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chown(sandbox.drive.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chown((sandbox.drive / "OUT/C.ZIP").c_str(), 0, 0), 0);
    fs::permissions(sandbox.drive / "OUT/C.ZIP", fs::perms(0600));
    // The build tree may be closed to nobody: the run is a copy of the program in the sandbox.
    fs::copy_file(TALVEN_BINARY, sandbox.drive / "talven");
    fs::permissions(sandbox.drive / "talven", fs::perms(0755));
    TalvenInvocation invocation = sandbox.invocation();
    invocation.program = invocation.argv0 = sandbox.drive / "talven";
    invocation.user = std::make_pair(nobody->pw_uid, nobody->pw_gid);

    const std::string warning =
        "File " + (sandbox.drive / "OUT/C.ZIP") + " not sent: it cannot be read";
    TalvenInvocation check = invocation;
    check.arguments = {"--check", "ROBOT"};
    expectLines(outputLines(runTalven(check).output), {"  " + warning});

    const TalvenRun first = runTalven(invocation);
    EXPECT_EQ(first.exitStatus, 0) << first.output;
    EXPECT_EQ(linesAfterBanner(first.output), std::vector<std::string>{warning});
    EXPECT_EQ(sandbox.message("1.msg").subject, "C:\\OUT\\B.ZIP ");
    EXPECT_EQ(sandbox.log(), logLine("B.ZIP", 1));

    fs::permissions(sandbox.drive / "OUT/C.ZIP", fs::perms(0644));
    const TalvenRun second = runTalven(invocation);
    EXPECT_EQ(second.output, banner());
    EXPECT_EQ(sandbox.message("2.msg").subject, "C:\\OUT\\C.ZIP ");
    EXPECT_EQ(sandbox.log(), logLine("B.ZIP", 1) + logLine("C.ZIP", 2));
}

} // namespace
