// --quiet (or -q) leaves out the banner, and nothing else: on every kind of run the warning and
// error lines and the exit status are those of the run without it.
#include "sandbox.h"

#include <gtest/gtest.h>

namespace {

struct QuietCase {
    const char* why;
    Config config;
    std::vector<std::string> arguments; // after the option
    bool newFile;
    int status;
};

TEST(Quiet, LeavesOutTheBannerAndNothingElse) {
    const QuietCase cases[] = {
        {"a run that sends", Config::typical(), {"ROBOT"}, true, 0},
        {"a run with nothing new", Config::typical(), {"ROBOT"}, false, 0},
        {"a warning", Config::typical().set("PRIORITY", "LOUD"), {"ROBOT"}, true, 0},
        {"a fatal error", Config::typical().remove("FROM_ADDRESS"), {"ROBOT"}, true, 1},
        {"the usage line", Config::typical(), {"?"}, true, 1},
        {"the help", Config::typical(), {"--help"}, false, 0},
    };
    for (const QuietCase& c : cases) {
        for (const char* option : {"--quiet", "-q"}) {
            SCOPED_TRACE(std::string(c.why) + ", " + option);
            Sandbox loud;
            Sandbox quiet;
            for (const Sandbox* sandbox : {&loud, &quiet}) {
                sandbox->writeConfig(c.config);
                if (c.newFile)
                    sandbox->makeFile("OUT/B.ZIP", 1);
            }
            const TalvenRun withBanner = loud.run(c.arguments);
            std::vector<std::string> arguments = {option};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            const TalvenRun without = quiet.run(arguments);
            EXPECT_EQ(withBanner.exitStatus, c.status);
            EXPECT_EQ(without.exitStatus, c.status);
            ASSERT_EQ(withBanner.output.rfind(banner(), 0), 0u);
            EXPECT_EQ(without.output, withBanner.output.substr(banner().size()));
            EXPECT_EQ(quiet.log(), loud.log());
        }
    }
}

} // namespace
