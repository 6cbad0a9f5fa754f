// talven-msg --version: its name and talven's version, and no file read.
#include "fido/version.h"
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

TEST(Version, PrintsTheNameAndTalvensVersionWhereverItStands) {
    // The option stands alone, ahead of a file name, and last after `--packet` and its argument;
    // all three must give the same result.
    const std::vector<std::string> argumentLists[] = {
        {"--version"}, {"--version", "missing.msg"}, {"--packet", "missing.pkt", "--version"}};
    for (const auto& arguments : argumentLists) {
        SCOPED_TRACE(::testing::PrintToString(arguments));

        const ProgramRun run = runTalvenMsg(arguments);

        EXPECT_EQ(run.out, std::string("talven-msg ") + fido::kVersion + "\n");
        // Any complaint about the named message or packet would land here and fail the test.
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

} // namespace
