// talven-msg with its standard output on a full device (/dev/full): every lost write is told
// at the end, once, and the exit status says that not everything was shown.
#include "message_fixtures.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

namespace {

ChildResult runWithOutputOnAFullDevice(const std::vector<std::string>& arguments) {
    ChildSpec spec;
    spec.program = "sh";
    spec.searchPath = true;
    spec.arguments = {"-c", "exec \"$0\" \"$@\" > /dev/full", TALVEN_MSG_PATH};
    spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
    spec.unsetEnvironment = {"TALVEN_DRIVE_*"};
    return runChild(spec);
}

TEST(OutputFault, AFullStandardOutputIsToldAndEndsWithStatusOne) {
    TempDir dir;
    FidoMessage message = netmail("2:250/100", "2:250/1", "stored", "A stored message.\r");
    writeStoredMessage(message, dir / "1.msg");
    dir.write("outbound/00fa0001.flo", "^" + dir / "1.msg" + "\n");
    const std::string told = "talven-msg: cannot write to standard output\n";
    const struct {
        std::vector<std::string> arguments;
        std::string errors;
    } cases[] = {
        {{dir / "1.msg"}, told},
        {{"--json", dir / "1.msg", dir / "2.msg"},
         "talven-msg: " + dir / "2.msg" + ": no such file\n" + told},
        {{"--outbound", dir / "outbound"}, told},
        // The version is told nothing of.
        {{"--version"}, ""},
    };
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));

        const ChildResult run = runWithOutputOnAFullDevice(c.arguments);

        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(run.exitStatus, 1);
    }
}

} // namespace
