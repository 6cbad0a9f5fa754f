// A FIFO, a device or a directory where the letter, the log or the configuration file should
// be: each counts as a file that cannot be opened and the run ends at once with that file's
// line, never waiting on a FIFO nor reading /dev/zero for ever. /dev/null is an empty letter.
#include "bulk_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Printed once for each file in OUT when the log cannot be read, not once a run, so the log cases
// below expect it twice.
const std::string kCannotRead = "Unable to open log file for matching against earlier files";
const std::string kCannotOpen = "Unable to open log file for writing";
// With a readable log this record keeps A.ZIP from going again, so B.ZIP alone is new.
const std::string kAlreadySent = logLine("A.ZIP", 100);
constexpr std::chrono::seconds kLongestRun(10);

// mkfifo fails where the name already exists, so the old file goes first. A failed ASSERT_EQ
// returns from this helper only, and the caller has to look for the failure itself.
void makeFifo(const Sandbox& sandbox, const std::string& relative) {
    fs::remove(sandbox.drive / relative);
    ASSERT_EQ(mkfifo((sandbox.drive / relative).c_str(), 0666), 0) << relative;
}

void makeDirectory(const Sandbox& sandbox, const std::string& relative) {
    fs::remove(sandbox.drive / relative);
    sandbox.drive.makeDir(relative);
}

// The configuration file is where the keys are read from, so no key can point it at the device as
// configure() does for the letter and the log; a link in its place does.
void linkToDevZero(const Sandbox& sandbox, const std::string& relative) {
    fs::remove(sandbox.drive / relative);
    fs::create_symlink("/dev/zero", sandbox.drive / relative);
}

// Writes the whole configuration anew from the typical one with this key changed. The files under
// WORK that the key used to name stay as they are.
void configure(const Sandbox& sandbox, const char* key, const char* value) {
    sandbox.writeConfig(Config::typical().set(key, value));
}

struct NonRegularFile {
    const char* name;
    // Called after the test has written the ordinary files, so it can replace one of them or point
    // the configuration elsewhere.
    void (*place)(const Sandbox& sandbox);
    std::vector<std::string> lines; // after the banner
    int exitStatus;
    // The subject and body of the one message the run writes, 1.msg; none for none.
    const char* subject;
    // Read only when subject is set, so it may be null only together with subject; an empty string
    // stands for an empty letter.
    const char* body;
    // WORK/TALVEN.LOG afterwards; none where something else stands there, left as it was.
    std::optional<std::string> log;
};

// GoogleTest finds this by argument type and shows the case's name in its messages instead of the
// struct's bytes.
void PrintTo(const NonRegularFile& nonRegular, std::ostream* out) {
    *out << nonRegular.name;
}

const std::string kLetterError = "Error opening LETTER_FILE: C:\\WORK\\LETTER.TXT";
// A configuration that cannot be opened gets the line for a missing mandatory key and no line
// about the opening.
const std::string kConfigurationError = "Error reading configuration file (FROM_ADDRESS mandatory)";
// The log cannot be read, so both files are new; at the end the log cannot be opened for either.
const std::vector<std::string> kLogLines = {kCannotRead, kCannotRead, kCannotOpen, kCannotOpen};
const char* const kBothFiles = "C:\\OUT\\A.ZIP C:\\OUT\\B.ZIP ";

// Status 1 goes with no message at all, status 3 with a message that is written but could not be
// logged. LogIsDevZero still expects the old record, because only LOG_FILE points away and
// WORK/TALVEN.LOG is untouched.
const NonRegularFile kNonRegularFiles[] = {
    {"LetterIsAFifo",
     [](const Sandbox& s) { makeFifo(s, "WORK/LETTER.TXT"); },
     {kLetterError},
     1,
     nullptr,
     nullptr,
     kAlreadySent},
    {"LetterIsDevZero",
     [](const Sandbox& s) { configure(s, "LETTER_FILE", "/dev/zero"); },
     {"Error opening LETTER_FILE: /dev/zero"},
     1,
     nullptr,
     nullptr,
     kAlreadySent},
    {"LetterIsADirectory",
     [](const Sandbox& s) { makeDirectory(s, "WORK/LETTER.TXT"); },
     {kLetterError},
     1,
     nullptr,
     nullptr,
     kAlreadySent},
    {"LetterIsDevNull",
     [](const Sandbox& s) { configure(s, "LETTER_FILE", "/dev/null"); },
     {},
     0,
     "C:\\OUT\\B.ZIP ",
     "",
     kAlreadySent + logLine("B.ZIP", 200)},
    {"LogIsAFifo", [](const Sandbox& s) { makeFifo(s, "WORK/TALVEN.LOG"); }, kLogLines, 3,
     kBothFiles, Sandbox::kLetter, std::nullopt},
    {"LogIsDevZero", [](const Sandbox& s) { configure(s, "LOG_FILE", "/dev/zero"); }, kLogLines, 3,
     kBothFiles, Sandbox::kLetter, kAlreadySent},
    {"LogIsADirectory", [](const Sandbox& s) { makeDirectory(s, "WORK/TALVEN.LOG"); }, kLogLines, 3,
     kBothFiles, Sandbox::kLetter, std::nullopt},
    {"ConfigurationIsAFifo",
     [](const Sandbox& s) { makeFifo(s, "WORK/ROBOT.CNF"); },
     {kConfigurationError},
     1,
     nullptr,
     nullptr,
     kAlreadySent},
    {"ConfigurationIsDevZero",
     [](const Sandbox& s) { linkToDevZero(s, "WORK/ROBOT.CNF"); },
     {kConfigurationError},
     1,
     nullptr,
     nullptr,
     kAlreadySent},
    {"ConfigurationIsADirectory",
     [](const Sandbox& s) { makeDirectory(s, "WORK/ROBOT.CNF"); },
     {kConfigurationError},
     1,
     nullptr,
     nullptr,
     kAlreadySent},
};

// Looks at the name itself without following a link or opening anything, so a FIFO cannot block
// it.
fs::file_type typeAt(const Sandbox& sandbox, const std::string& relative) {
    return fs::symlink_status(sandbox.drive / relative).type();
}

class NonRegularFileTest : public testing::TestWithParam<NonRegularFile> {};

TEST_P(NonRegularFileTest, EndsAtOnceWithItsLine) {
    const NonRegularFile& nonRegular = GetParam();
    Sandbox sandbox;
    sandbox.makeFile("OUT/A.ZIP", 100);
    sandbox.makeFile("OUT/B.ZIP", 200);
    sandbox.drive.write("WORK/TALVEN.LOG", kAlreadySent);
    nonRegular.place(sandbox);
    // Stops here if place() failed, since its own assertion could not end the test.
    ASSERT_FALSE(HasFatalFailure());
    // Taken after place(), so the comparison below shows whether the run put something else where
    // the log stands.
    const fs::file_type logType = typeAt(sandbox, "WORK/TALVEN.LOG");

    bool killed = false;
    // The time limit turns a run stuck on a FIFO or an endless device into a failed test instead
    // of a hanging one.
    const TalvenRun run = finishChildWithin(startTalven(sandbox.invocation()), kLongestRun, killed);

    ASSERT_FALSE(killed) << "the run had not ended after " << kLongestRun.count() << " s";
    EXPECT_EQ(linesAfterBanner(run.output), nonRegular.lines);
    EXPECT_EQ(run.exitStatus, nonRegular.exitStatus);
    if (nonRegular.subject) {
        EXPECT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
        EXPECT_TRUE(sandbox.isCompleteMessage("1.msg"));
        const StoredMessage message = sandbox.message("1.msg");
        EXPECT_EQ(message.subject, nonRegular.subject);
        EXPECT_EQ(message.textArea, expectedTextArea("2:250/1 2:250/100", nonRegular.body));
    } else {
        EXPECT_TRUE(sandbox.netmailFiles().empty());
    }
    EXPECT_EQ(typeAt(sandbox, "WORK/TALVEN.LOG"), logType);
    if (nonRegular.log) {
        EXPECT_EQ(sandbox.log(), *nonRegular.log);
    }
    // Only a regular file is read back: opening a FIFO with no writer would block the test itself.
    // The other cases pass an empty log, which is enough as only the count of temporary files is
    // checked.
    const std::string log = logType == fs::file_type::regular ? sandbox.log() : "";
    EXPECT_EQ(checkDelivery(sandbox, {{"B.ZIP", 200}}, log, {"Sysop"}).temporaries, 0);
}

INSTANTIATE_TEST_SUITE_P(NonRegularFiles, NonRegularFileTest, testing::ValuesIn(kNonRegularFiles),
                         [](const testing::TestParamInfo<NonRegularFile>& info) {
                             // The name becomes the last part of the test's name, as in
                             // EndsAtOnceWithItsLine/LetterIsAFifo, so it must be unique in the
                             // table and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
