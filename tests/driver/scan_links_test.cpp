// Symbolic links in the watched directory: one is sent as the file it points to only when its
// owner is the run's user, root or the directory's owner; one that anyone else made (who can
// drop files there, and could so link any file the run can read) is passed over with a
// warning, not logged, and the check lists every link and what a run does with it. Needs root,
// to make links that belong to another user.
#include "check_reading.h"
#include "sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct LinkCase {
    const char* why;
    bool linkByNobody;
    bool directoryByNobody;
    bool sent;
};

TEST(ScanLinks, ALinkIsSentOnlyWhenItsOwnerIsTrusted) {
    const passwd* const nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root and the user nobody, to make another user's link";
    const LinkCase cases[] = {
        {"a link by another user", true, false, false},
        {"a link by the run's user", false, false, true},
        {"a link by the directory's owner", true, true, true},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        sandbox.makeFile("OUT/B.ZIP", 5);
        sandbox.drive.write("secret", "private bytes\n");
        fs::permissions(sandbox.drive / "secret", fs::perms(0600));
        const std::string link = sandbox.drive / "OUT/SHADOW.ZIP";
        fs::create_symlink(sandbox.drive / "secret", link);
        if (c.linkByNobody) {
            ASSERT_EQ(lchown(link.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        if (c.directoryByNobody) {
            ASSERT_EQ(chown((sandbox.drive / "OUT").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        sandbox.writeConfig(Config::typical());

        const TalvenRun check = runTalven(sandbox.invocation({"--check", "ROBOT"}));
        expectLines(outputLines(check.output),
                    {"  Link " + link + " -> " + (sandbox.drive / "secret") +
                     (c.sent ? ": a run sends the file it points to"
                             : ": not sent, made by another user")});

        const TalvenRun run = sandbox.run();
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(
            linesAfterBanner(run.output),
            c.sent ? std::vector<std::string>{}
                   : std::vector<std::string>{"Link " + link + " not sent: made by another user"});
        EXPECT_EQ(sandbox.message("1.msg").subject,
                  c.sent ? "C:\\OUT\\B.ZIP C:\\OUT\\SHADOW.ZIP " : "C:\\OUT\\B.ZIP ");
        EXPECT_EQ(sandbox.log(), logLine("B.ZIP", 5) + (c.sent ? logLine("SHADOW.ZIP", 14) : ""));
    }
}

} // namespace
