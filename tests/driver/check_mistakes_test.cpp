// The check names the mistakes a run does not refuse, each with the setting, its value and
// what a run will do, in the text report and as an object of the JSON one; and, run as root,
// the paths that another user owns, whose user the check should be run as.
#include "check_reading.h"
#include "sandbox.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

struct MistakeCase {
    const char* why;
    Config config;
    std::string warning;
    std::string json; // the warning's object in the JSON report
};

TEST(CheckMistakes, EachIsNamedWithItsSettingValueAndWhatARunDoes) {
    const MistakeCase cases[] = {
        {"a switch of one letter", Config::typical().set("INIT_SCAN", "Y"),
         "INIT_SCAN = \"Y\" is neither Yes nor No: a run takes it as No",
         "{\"setting\":\"INIT_SCAN\",\"value\":\"Y\",\"text\":\"INIT_SCAN = \\\"Y\\\" is neither "
         "Yes nor No: a run takes it as No\"}"},
        {"a switch with more words", Config::typical().set("ADD_FILELIST", "yes please"),
         "ADD_FILELIST = \"yes please\" is neither Yes nor No: a run takes it as No",
         "{\"setting\":\"ADD_FILELIST\",\"value\":\"yes please\","},
        {"Yes with a tab after it", Config::typical().add("LONG_NAMES", "Yes\t"),
         // The text report shows a control byte as \xNN, the JSON one escapes it.
         "LONG_NAMES = \"Yes\\x09\" is Yes with blanks or control bytes around it: a run takes "
         "it as No",
         "{\"setting\":\"LONG_NAMES\",\"value\":\"Yes\\t\","},
        {"an origin that is no address", Config::typical().set("FROM_ADDRESS", "banana"),
         "FROM_ADDRESS (banana) is no address: messages go out from zone 0, net 0, node 0, point 0",
         "{\"setting\":\"FROM_ADDRESS\",\"value\":\"banana\","},
        {"a destination without a name", Config::typical().remove("TO_USER_NAME"),
         "TO_ADDRESS 2:250/1 has no TO_USER_NAME: a run writes its messages to \"<Symbvar not "
         "found>\"",
         "{\"setting\":\"TO_USER_NAME\",\"value\":null,"},
        {"a key given twice", Config::typical().add("PRIORITY", "CRASH"),
         "PRIORITY is given on 2 lines: a run takes the first (HOLD) and passes over the others",
         "{\"setting\":\"PRIORITY\",\"value\":\"HOLD\","},
    };
    for (const MistakeCase& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.writeConfig(c.config);
        const TalvenRun text = runTalven(sandbox.invocation({"--check", "ROBOT"}));
        expectLines(outputLines(text.output), {"  " + c.warning});
        const TalvenRun json = runTalven(sandbox.invocation({"--check", "--json", "ROBOT"}));
        EXPECT_TRUE(isOneJsonObject(json.output)) << json.output;
        EXPECT_NE(json.output.find(c.json), std::string::npos) << json.output;
    }
}

TEST(CheckMistakes, AsRootThePathsOfAnotherUserSayWhoToCheckAs) {
    const passwd* const nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root and the user nobody";
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 1);
    sandbox.drive.write("WORK/TALVEN.LOG", "");
    for (const char* owned : {"WORK/TALVEN.LOG", "OUT/B.ZIP"})
        ASSERT_EQ(chown((sandbox.drive / owned).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    sandbox.writeConfig(Config::typical());
    const TalvenRun run = runTalven(sandbox.invocation({"--check", "ROBOT"}));
    const std::string user = nobody->pw_name;
    expectLines(outputLines(run.output),
                {"Checked as user root (uid 0), group root (gid 0)",
                 "  Checked as root, but LOG_FILE C:\\WORK\\TALVEN.LOG belongs to " + user +
                     ": a run as " + user +
                     " may fail where this check passes; check as that user (sudo -u " + user +
                     " talven --check)",
                 "  Checked as root, but files to send in SCAN_DIR (B.ZIP the first) belong to " +
                     user + ": check as that user (sudo -u " + user + " talven --check)"});
}

} // namespace
