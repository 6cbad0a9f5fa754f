// Runs that meet a fault on disk, caused for real: each prints its line and ends with its
// status, and afterwards every file in the log is in a whole message, a file whose message
// could not be written is not in the log, and no message that was there before has changed.
#include "fido/stored_layout.h"
#include "sandbox.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

const std::string kWriteError =
    "Error writing message. Check the MESSAGE_DIR entry in the configuration file.";
const std::string kCannotRead = "Unable to open log file for matching against earlier files";
const std::string kCannotWrite = "Unable to open log file for writing";
const std::string kAlreadySent = logLine("A.ZIP", 100);
const std::string kNewFile = logLine("B.ZIP", 200);

struct Fault {
    const char* name;
    // The fault is a file mode, which root passes over unless it gives up that power.
    bool byFileMode;
    void (*cause)(const Sandbox& sandbox);
    std::vector<std::string> lines; // after the banner
    int exitStatus;
    const char* subject; // of the one message the run writes, 2.msg; null for none
    std::string log;
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

void setMode(const Sandbox& sandbox, const std::string& relative, fs::perms mode) {
    fs::permissions(sandbox.drive / relative, mode);
}

const Fault kFaults[] = {
    {"ReadOnlyMessageDirectory",
     true,
     [](const Sandbox& s) { setMode(s, "NETMAIL", fs::perms(0555)); },
     {kWriteError},
     1,
     nullptr,
     kAlreadySent},
    // A directory that cannot be listed hides 1.msg from the numbering, so the first number
    // is taken already; it cannot be locked either, and the run goes on unlocked.
    {"NextNumberTakenByAMessageTheNumberingMissed",
     true,
     [](const Sandbox& s) { setMode(s, "NETMAIL", fs::perms(0333)); },
     {kWriteError},
     1,
     nullptr,
     kAlreadySent},
    // Every file counts as new, and every lookup says so.
    {"LogThatCannotBeRead",
     true,
     [](const Sandbox& s) { setMode(s, "WORK/TALVEN.LOG", fs::perms(0222)); },
     {kCannotRead, kCannotRead},
     0,
     "C:\\OUT\\A.ZIP C:\\OUT\\B.ZIP ",
     kAlreadySent + kAlreadySent + kNewFile},
    // The file goes out all the same and is offered again by the next run.
    {"LogThatCannotBeWritten",
     true,
     [](const Sandbox& s) { setMode(s, "WORK/TALVEN.LOG", fs::perms(0444)); },
     {kCannotWrite},
     3,
     "C:\\OUT\\B.ZIP ",
     kAlreadySent},
    {"LetterThatCannotBeRead",
     true,
     [](const Sandbox& s) { setMode(s, "WORK/LETTER.TXT", fs::perms(0)); },
     {"Error opening LETTER_FILE: C:\\WORK\\LETTER.TXT"},
     1,
     nullptr,
     kAlreadySent},
    {"MissingRescanDirectory",
     false,
     [](const Sandbox& s) {
         s.writeConfig(Config::typical().set("INIT_SCAN", "Yes").set("DBRIDGE_DIR", "C:\\NO\\DB"));
     },
     {"Warning: Unable to create a D'Bridge netmail rescan file"},
     0,
     "C:\\OUT\\B.ZIP ",
     kAlreadySent + kNewFile},
};

// The owner gets every permission back, so that the test can look and clean up.
void openUp(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    if (fs::is_directory(path)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(path))
            openUp(entry.path());
    }
}

std::map<std::string, std::string> netmailContents(const Sandbox& sandbox) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : sandbox.netmailFiles())
        contents[name] = sandbox.drive.read("NETMAIL/" + name);
    return contents;
}

class FaultTest : public testing::TestWithParam<Fault> {};

TEST_P(FaultTest, PrintsItsLineAndLosesNothing) {
    const Fault& fault = GetParam();
    if (fault.byFileMode && !fileModesBindRuns())
        GTEST_SKIP()
            << "root here cannot drop CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH for the run, "
               "so file modes would not refuse it";
    Sandbox sandbox;
    sandbox.makeFile("OUT/A.ZIP", 100);
    sandbox.makeFile("OUT/B.ZIP", 200);
    sandbox.drive.write("WORK/TALVEN.LOG", kAlreadySent);
    sandbox.drive.write("NETMAIL/1.msg", "an earlier message");
    const std::map<std::string, std::string> before = netmailContents(sandbox);
    fault.cause(sandbox);
    TalvenInvocation invocation = sandbox.invocation();
    invocation.fileModesBind = fault.byFileMode;

    const TalvenRun run = runTalven(invocation);
    openUp(sandbox.drive.path());

    EXPECT_EQ(linesAfterBanner(run.output), fault.lines);
    EXPECT_EQ(run.exitStatus, fault.exitStatus);
    std::map<std::string, std::string> after = netmailContents(sandbox);
    if (fault.subject) {
        ASSERT_EQ(after.count("2.msg"), 1u);
        EXPECT_TRUE(sandbox.isCompleteMessage("2.msg"));
        EXPECT_EQ(sandbox.message("2.msg").subject, fault.subject);
        after.erase("2.msg");
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(sandbox.log(), fault.log);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

// A file-size limit cuts the second message of a batch short. The point's message is the
// longer by its TOPT line, so a limit of the first message's size lets that one through. The
// cut message never shows under its number, and the batch, which did not reach every
// destination, is not recorded.
TEST(Faults, AWriteCutShortLeavesNothingOfItsMessageAndEverythingBefore) {
    TALVEN_SKIP_ON_WINDOWS("a file size limit");
    Sandbox sandbox;
    sandbox.drive.write("NETMAIL/17.MSG", "an older message");
    sandbox.makeFile("OUT/B.ZIP", 1);
    sandbox.makeFile("OUT/C.ZIP", 2);
    sandbox.writeConfig(
        Config::typical().add("TO_ADDRESS", "2:250/1.7").add("TO_USER_NAME", "Point Seven"));
    const std::string firstTextArea = expectedTextArea("2:250/1 2:250/100", Sandbox::kLetter);
    const std::size_t firstSize = fido::stored::kHeaderSize + firstTextArea.size() + 1;
    TalvenInvocation invocation = sandbox.invocation();
    invocation.fileSizeLimit = static_cast<long long>(firstSize);

    const TalvenRun run = runTalven(invocation);

    EXPECT_EQ(linesAfterBanner(run.output), std::vector<std::string>{kWriteError});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(sandbox.netmailFiles(), (std::vector<std::string>{"17.MSG", "18.msg"}));
    EXPECT_EQ(sandbox.drive.read("NETMAIL/17.MSG"), "an older message");
    EXPECT_TRUE(sandbox.isCompleteMessage("18.msg"));
    const StoredMessage first = sandbox.message("18.msg");
    EXPECT_EQ(first.subject, "C:\\OUT\\B.ZIP C:\\OUT\\C.ZIP ");
    EXPECT_EQ(first.textArea, firstTextArea);
    EXPECT_EQ(sandbox.log(), "");
}

} // namespace
