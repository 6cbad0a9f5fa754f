// The D'Bridge rescan flag at the end of a run.
#include "sandbox.h"

#include <gtest/gtest.h>

namespace {

// INIT_SCAN is "YES" here and "Yes" in the next test, so the letter case of the value makes no
// difference. The rows show that the request alone brings the flag: it appears with or without a
// file to send.
TEST(RescanFlag, IsCreatedEmptyWheneverARescanIsRequested) {
    struct Case {
        const char* why;
        bool newFile;
        const char* oldFlag; // null: no flag before the run
    } const cases[] = {
        {"new files sent", true, nullptr},
        {"no file new", false, nullptr},
        {"a flag with content is emptied", true, "left from before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        if (c.newFile)
            sandbox.makeFile("OUT/B.ZIP", 1);
        // The old flag needs some content: only then does the empty read at the end show that the
        // run cut the file to nothing and did not just leave it there.
        if (c.oldFlag)
            sandbox.drive.write("DB/DBRIDGE.RSN", c.oldFlag);
        sandbox.writeConfig(Config::typical().set("INIT_SCAN", "YES"));

        const TalvenRun run = sandbox.run();

        EXPECT_EQ(run.output, banner());
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_TRUE(sandbox.drive.exists("DB/DBRIDGE.RSN"));
        EXPECT_EQ(sandbox.drive.read("DB/DBRIDGE.RSN"), "");
    }
}

// The message 1.msg is still written and the exit status stays 0, so a flag that cannot be created
// costs one warning line and nothing of the batch.
TEST(RescanFlag, AMissingDirectoryOnlyWarns) {
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 1);
    sandbox.writeConfig(
        Config::typical().set("INIT_SCAN", "Yes").set("DBRIDGE_DIR", "C:\\NO\\SUCH\\DIR\\"));

    const TalvenRun run = sandbox.run();

    EXPECT_EQ(linesAfterBanner(run.output),
              std::vector<std::string>{"Warning: Unable to create a D'Bridge netmail rescan file"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
}

// The value has to be the whole word: "Y" is too short and "Yes please" too long, and both count
// as no request. The sandbox always has its DB directory, so a missing flag cannot be the result
// of a missing directory.
TEST(RescanFlag, IsNotCreatedWhenNotRequested) {
    for (const char* value : {"No", "Y", "Yes please"}) {
        SCOPED_TRACE(value);
        Sandbox sandbox;
        sandbox.writeConfig(Config::typical().set("INIT_SCAN", value));

        EXPECT_EQ(sandbox.run().exitStatus, 0);
        EXPECT_FALSE(sandbox.drive.exists("DB/DBRIDGE.RSN"));
    }
}

} // namespace
