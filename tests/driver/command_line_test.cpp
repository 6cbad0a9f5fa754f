// The command line: which configuration file a run reads, when it only prints its usage, and
// the options that print help or the version, or refuse themselves, instead of a run.
#include "sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// Runs the program with one argument list after another, each in a fresh sandbox, and compares the
// printed text and the exit status with what that command line calls for. The message directory is
// the second witness: where B.ZIP waits in OUT, a 1.msg shows that a working configuration was
// read, and an empty directory shows that nothing was sent. Status 0 stands for a run, the help or
// the version, 1 for the short usage, and 2 for refused options. Tests of the option forms go
// through invocationBesideAConfiguration, so that a wrong fall back to the program's own path
// would leave a message.
const std::string kUsage = "Usage: talven [<configurationFileName>] [?]";

TEST(CommandLine, TheBannerComesFirstOnEveryRun) {
    Sandbox sandbox;
    const TalvenRun run = sandbox.run();

    EXPECT_EQ(run.output, banner());
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitStatus, 0);
}

// Only the first character of the last argument counts, so "?help" works like "?". The request
// also wins over options that would otherwise decide the outcome: --help and --version alone end
// with 0 and --bogus with 2, but followed by "?" they give the usage line and 1.
TEST(CommandLine, ALastArgumentBeginningWithAQuestionMarkAsksForTheUsage) {
    const std::vector<std::string> argumentLists[] = {{"?"},
                                                      {"ROBOT.CFG", "?"},
                                                      {"ROBOT", "?help"},
                                                      {"--help", "?"},
                                                      {"-h", "?help"},
                                                      {"--version", "?"},
                                                      {"--bogus", "?"},
                                                      {"--", "?"},
                                                      {"--", "-ROBOT", "?"}};
    for (const auto& arguments : argumentLists) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        Sandbox sandbox;
        // A file ready to go out gives the check for an empty message directory its meaning;
        // without it a real run would pass too.
        sandbox.makeFile("OUT/B.ZIP", 1);

        const TalvenRun run = sandbox.run(arguments);

        EXPECT_EQ(linesAfterBanner(run.output), std::vector<std::string>{kUsage});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_TRUE(sandbox.netmailFiles().empty());
    }
}

TEST(CommandLine, AnyExtensionGivenIsReplacedByCnf) {
    // ROBOT.CFG and robot.ini both have to lead to the sandbox's WORK/ROBOT.CNF, the second in
    // spite of its lower case. The last argument names the same file by its full DOS path.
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
    // "?X" stands first and not last, so it does not ask for the usage; it is no usable name
    // either, and the ROBOT.CNF after it is not taken in its place. A lone "--" leaves no name at
    // all.
    const std::vector<std::string> argumentLists[] = {
        {}, {"?X", "ROBOT.CNF"}, {"--"}, {"--", "?X", "ROBOT.CNF"}};
    for (const auto& arguments : argumentLists) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        Sandbox sandbox;
        sandbox.makeFile("OUT/B.ZIP", 1);
        // LOG_FILE is removed so that the log takes its default name. The dot in BIN.D matters:
        // the extension has to be sought in the last path component only, since cutting
        // "BIN.D/TALVEN" at its last dot would give BIN.CNF instead of BIN.D/TALVEN.CNF.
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

// `--` ends the options, so that a configuration name may begin with '-'; the name after it
// is taken as a first argument always was.
TEST(CommandLine, AfterADoubleDashANameMayBeginWithADash) {
    // Each pair holds the arguments and the file they must lead to. The extension rule still
    // applies after "--", so -ROBOT.CFG becomes -ROBOT.CNF, and even --help is then a plain name.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--", "-ROBOT"}, "WORK/-ROBOT.CNF"},
        {{"--", "-ROBOT.CFG"}, "WORK/-ROBOT.CNF"},
        {{"--", "--help"}, "WORK/--help.CNF"},
        {{"--", "-"}, "WORK/-.CNF"},
    };
    for (const auto& [arguments, configuration] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        Sandbox sandbox;
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.drive.write(configuration, Config::typical().text());
        // Emptied so that 1.msg can come only from the configuration the case names, not from the
        // sandbox's usual one.
        sandbox.drive.write("WORK/ROBOT.CNF", "");

        const TalvenRun run = sandbox.run(arguments);

        EXPECT_EQ(run.output, banner());
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
    }
}

// A sandbox in which a run that fell back to the program's own path would send a file: the
// program runs as C:\BIN.D\TALVEN, beside a TALVEN.CNF that works.
TalvenInvocation invocationBesideAConfiguration(const Sandbox& sandbox,
                                                std::vector<std::string> arguments) {
    sandbox.makeFile("OUT/B.ZIP", 1);
    sandbox.drive.write("BIN.D/TALVEN.CNF", Config::typical().text());
    TalvenInvocation invocation = sandbox.invocation(std::move(arguments));
    invocation.argv0 = sandbox.drive / "BIN.D/TALVEN";
    return invocation;
}

// For each of `starts`, some line of `lines` begins with it.
void expectLinesBeginningWith(const std::vector<std::string>& lines,
                              const std::vector<std::string>& starts) {
    // Order and further lines do not matter here, and each missing start is reported by itself.
    for (const std::string& start : starts) {
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            // compare stops at the end of a line shorter than the start, which then counts as
            // unequal.
            return line.compare(0, start.size(), start) == 0;
        });
        EXPECT_TRUE(found) << "no line begins with \"" << start << "\"";
    }
}

TEST(CommandLine, HelpPrintsUsageOptionsSettingsAndExitStatusesAndRunsNothing) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        Sandbox sandbox;

        // ROBOT names a working configuration, so the help has to win over both that name and the
        // one beside the program.
        const TalvenRun run = runTalven(invocationBesideAConfiguration(sandbox, {option, "ROBOT"}));

        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.errors, "");
        const std::vector<std::string> lines = linesAfterBanner(run.output);
        // These must be ASSERTs: the three-line copy below would read past the end of a shorter
        // list.
        ASSERT_FALSE(lines.empty());
        ASSERT_GE(lines.size(), 3U);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
                  (std::vector<std::string>{
                      "Usage: talven [--quiet | -q] [--] [<configurationFileName>] [?]",
                      "       talven --check [--json] [--] [<configurationFileName>]",
                      "       talven --help | -h | --version"}));
        // The blanks after "--" and "?" belong to the match; without them the line for --check
        // would satisfy the entry for "--".
        expectLinesBeginningWith(lines, {"  --check", "  --json", "  --help, -h", "  --version",
                                         "  --  ", "  ?  ", "Exit status: "});
        expectLinesBeginningWith(lines, {"  LOG_FILE ", "  SCAN_DIR ", "  SCAN_PATTERN ",
                                         "  FROM_ADDRESS ", "  FROM_USER_NAME ", "  TO_ADDRESS ",
                                         "  TO_USER_NAME ", "  PRIORITY ", "  LETTER_FILE ",
                                         "  MESSAGE_DIR ", "  ADD_FILELIST ", "  INIT_SCAN ",
                                         "  DBRIDGE_DIR ", "  LONG_NAMES "});
        EXPECT_TRUE(sandbox.netmailFiles().empty());
        EXPECT_FALSE(sandbox.drive.exists("WORK/TALVEN.LOG"));
    }
}

TEST(CommandLine, VersionPrintsTheBannersFirstLineAlone) {
    Sandbox sandbox;
    // The + 1 keeps the newline, so the version output has to end its line: for a banner "A\nB\n",
    // find gives 1 and the result is "A\n".
    const std::string firstLine = banner().substr(0, banner().find('\n') + 1);

    const TalvenRun run = runTalven(invocationBesideAConfiguration(sandbox, {"--version"}));

    // Compared whole, because the banner's remaining lines must be absent here.
    EXPECT_EQ(run.output, firstLine);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(sandbox.netmailFiles().empty());
}

// An argument in the place of the options that is none is refused, and never read as the
// name of a configuration file, even where one of that name exists.
TEST(CommandLine, AnUnknownOptionIsAUsageError) {
    // The arguments, and the one refused.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-x"}, "-x"},
        {{"--bogus"}, "--bogus"},
        {{"-"}, "-"},
        {{"--HELP"}, "--HELP"},
        {{"-help"}, "-help"},
        {{"--CHECK"}, "--CHECK"},
        {{"--check", "-x"}, "-x"},
        {{"--version=2"}, "--version=2"},
        {{"--bogus", "ROBOT"}, "--bogus"},
        {{"--help", "-x"}, "-x"},
    };
    for (const auto& [arguments, option] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        Sandbox sandbox;
        // This is the trap: for "-x" a working WORK/-x.CNF exists, so a run that took the option
        // for a name would send B.ZIP. The option is the refused argument, not always the first:
        // after --check or --help a later -x is still refused.
        sandbox.drive.write("WORK/" + option + ".CNF", Config::typical().text());

        const TalvenRun run = runTalven(invocationBesideAConfiguration(sandbox, arguments));

        EXPECT_EQ(linesAfterBanner(run.output),
                  std::vector<std::string>{"Unknown option " + option + "; try talven --help"});
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_TRUE(sandbox.netmailFiles().empty());
    }
}

TEST(CommandLine, JsonWithoutCheckIsAUsageError) {
    // The first element spells out its type, from which the type of the whole braced list is
    // deduced.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--json"}, {"--json", "ROBOT"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        Sandbox sandbox;

        const TalvenRun run = runTalven(invocationBesideAConfiguration(sandbox, arguments));

        // The option is known but lacks its partner, so the line differs from the one for an
        // unknown option while the status is the same 2.
        EXPECT_EQ(linesAfterBanner(run.output),
                  std::vector<std::string>{"Option --json goes with --check; try talven --help"});
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_TRUE(sandbox.netmailFiles().empty());
    }
}

} // namespace
