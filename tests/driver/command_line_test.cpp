// The command line: which configuration file a run reads, and when it only prints its usage.
#include "sandbox.h"

#include <gtest/gtest.h>

namespace {

const std::string kUsage = "Usage: talven [<configurationFileName>] [?]";

TEST(CommandLine, TheBannerComesFirstOnEveryRun) {
    Sandbox sandbox;
    const TalvenRun run = sandbox.run();

    EXPECT_EQ(run.output, banner());
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(CommandLine, ALastArgumentBeginningWithAQuestionMarkAsksForTheUsage) {
    const std::vector<std::string> argumentLists[] = {
        {"?"}, {"ROBOT.CFG", "?"}, {"ROBOT", "?help"}};
    for (const auto& arguments : argumentLists) {
        SCOPED_TRACE(arguments.front());
        Sandbox sandbox;
        sandbox.makeFile("OUT/B.ZIP", 1);

        const TalvenRun run = sandbox.run(arguments);

        EXPECT_EQ(linesAfterBanner(run.output), std::vector<std::string>{kUsage});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_TRUE(sandbox.netmailFiles().empty());
    }
}

TEST(CommandLine, AnyExtensionGivenIsReplacedByCnf) {
    for (const char* argument : {"ROBOT", "ROBOT.CFG", "robot.ini", "C:\\WORK\\ROBOT"}) {
        SCOPED_TRACE(argument);
        Sandbox sandbox;
        sandbox.makeFile("OUT/B.ZIP", 1);

        const TalvenRun run = sandbox.run({argument});

        EXPECT_EQ(run.output, banner());
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
    }
}

// Without a usable first argument the configuration and the default log are named after the
// program's own path, element 0 of the argument vector.
TEST(CommandLine, WithoutAConfigurationArgumentTheProgramPathNamesTheFiles) {
    const std::vector<std::string> argumentLists[] = {{}, {"?X", "ROBOT.CNF"}};
    for (const auto& arguments : argumentLists) {
        SCOPED_TRACE(arguments.size());
        Sandbox sandbox;
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.drive.write("BIN.D/TALVEN.CNF", Config::typical().remove("LOG_FILE").text());
        TalvenInvocation invocation = sandbox.invocation(arguments);
        invocation.argv0 = sandbox.drive / "BIN.D/TALVEN";

        const TalvenRun run = runTalven(invocation);

        EXPECT_EQ(run.output, banner());
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
        EXPECT_EQ(sandbox.drive.read("BIN.D/TALVEN.LOG"), logLine("B.ZIP", 1));
    }
}

} // namespace
