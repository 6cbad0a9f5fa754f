// talven-msg's command line, run as the user runs it: usage errors give status 2 with the
// usage and a hint, --help and -h the full text, and `--` or a lone `-` make file names of
// what would read as options.
#include "run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compared byte for byte as the tail of every usage error, so a change to the program's short
// usage must be made here too.
const std::string kUsage = "Usage: talven-msg [--packet | --outbound | --tic] [--json] FILE...\n"
                           "Try 'talven-msg --help' for more.\n";

// A usage error gives status 2 and a file that cannot be found gives 1. The row with -h and an
// unknown option shows that all options are checked before the help is printed, while -h with a
// file name prints the help and leaves the file alone.
TEST(MsgviewCommandLine, UsageErrorsHelpAndFileNamesThatLookLikeOptions) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;
        bool fullHelp; // standard output holds the help text
    } const cases[] = {
        {{}, 2, "talven-msg: no file given\n" + kUsage, false},
        {{"--json"}, 2, "talven-msg: no file given\n" + kUsage, false},
        {{"--bogus", "1.msg"}, 2, "talven-msg: unknown option '--bogus'\n" + kUsage, false},
        {{"--packet", "--outbound", "x"},
         2,
         "talven-msg: --packet and --outbound exclude each other\n" + kUsage,
         false},
        {{"--tic", "--packet", "x"},
         2,
         "talven-msg: --tic excludes --packet and --outbound\n" + kUsage,
         false},
        {{"--help"}, 0, "", true},
        {{"-h", "--bogus-after-help-is-still-refused"},
         2,
         "talven-msg: unknown option '--bogus-after-help-is-still-refused'\n" + kUsage,
         false},
        {{"-h", "1.msg"}, 0, "", true},
        {{"--", "--packet"}, 1, "talven-msg: --packet: no such file\n", false},
        {{"-"}, 1, "talven-msg: -: no such file\n", false},
    };
    TempDir dir;
    // The rows "--packet" and "-" are looked up as relative names, so they run in a new directory
    // that holds neither. inDir is declared after dir and so is destroyed before it.
    const ScopedCwd inDir(dir.path());
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& argument : c.arguments)
            trace += argument + " ";
        SCOPED_TRACE(trace);

        const ProgramRun run = runTalvenMsg(c.arguments);

        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        if (c.fullHelp) {
            // rfind with position 0 can match only at the start, so the help must begin with this
            // text.
            EXPECT_EQ(
                run.out.rfind("Usage: talven-msg [--packet | --outbound | --tic] [--json] FILE...\n"
                              "Shows FTS-0001 stored netmail messages",
                              0),
                0u)
                << run.out;
            EXPECT_NE(
                run.out.find("  --          end of options; every later argument is a FILE\n"),
                std::string::npos);
        } else {
            // Errors go to standard error alone.
            EXPECT_EQ(run.out, "");
        }
    }
}

} // namespace
