// Message numbers end at 32767, and only a message that needs a higher one ends the run: a run
// at the limit with nothing to send completes, rescan flag included, and a batch that could not
// go out to every destination is not recorded, so the next run offers it again.
#include "bulk_run.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kLimit = "Fatal: Message number limit reached in MESSAGE_DIR. Aborting...";
const std::vector<NewFile> kNewFiles = {{"B.ZIP", 200}};

struct Limit {
    const char* name;
    const char* highest; // the message file in NETMAIL before the run
    bool newFile;        // B.ZIP waits in OUT beside the sent A.ZIP
    std::vector<std::string> destinations;
    std::vector<std::string> lines; // after the banner
    int exitStatus;
    std::vector<std::string> written; // new message files
    bool logged;                      // B.ZIP is in the log afterwards
};

void PrintTo(const Limit& limit, std::ostream* out) {
    *out << limit.name;
}

const Limit kLimits[] = {
    {"AtTheLimitWithNothingNew", "32767.MSG", false, {"Sysop"}, {}, 0, {}, false},
    {"AtTheLimitWithANewFile", "32767.MSG", true, {"Sysop"}, {kLimit}, 1, {}, false},
    {"LastNumberForTheLastMessage", "32766.MSG", true, {"Sysop"}, {}, 0, {"32767.msg"}, true},
    // The first destination's message stays; the batch is not recorded.
    {"LastNumberForTheFirstOfTwoDestinations",
     "32766.MSG",
     true,
     {"Sysop", "Two"},
     {kLimit},
     1,
     {"32767.msg"},
     false},
};

class NumberLimitTest : public testing::TestWithParam<Limit> {};

TEST_P(NumberLimitTest, OnlyAMessageBeyond32767EndsTheRun) {
    const Limit& limit = GetParam();
    Sandbox sandbox;
    // An earlier run sent A.ZIP; its message is the one with the highest number.
    sandbox.makeFile("OUT/A.ZIP", 100);
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    std::filesystem::rename(sandbox.drive / "NETMAIL/1.msg",
                            sandbox.drive / (std::string("NETMAIL/") + limit.highest));
    const std::string logBefore = sandbox.log();
    Config config = Config::typical().set("INIT_SCAN", "Yes");
    if (limit.destinations.size() == 2)
        config.add("TO_ADDRESS", "2:250/2").add("TO_USER_NAME", "Two");
    sandbox.writeConfig(config);
    if (limit.newFile)
        sandbox.makeFile("OUT/B.ZIP", 200);

    const TalvenRun run = sandbox.run();

    EXPECT_EQ(linesAfterBanner(run.output), limit.lines);
    EXPECT_EQ(run.exitStatus, limit.exitStatus);
    std::vector<std::string> files{limit.highest};
    files.insert(files.end(), limit.written.begin(), limit.written.end());
    EXPECT_EQ(sandbox.netmailFiles(), files);
    for (const std::string& name : limit.written)
        EXPECT_EQ(sandbox.message(name).subject, "C:\\OUT\\B.ZIP ");
    EXPECT_EQ(sandbox.log(), logBefore + (limit.logged ? logLine("B.ZIP", 200) : ""));
    EXPECT_EQ(sandbox.drive.exists("DB/DBRIDGE.RSN"), limit.exitStatus == 0);
    const Delivery delivery = checkDelivery(sandbox, kNewFiles, sandbox.log(), limit.destinations);
    EXPECT_EQ(delivery.inLog.size(), limit.logged ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Numbering, NumberLimitTest, testing::ValuesIn(kLimits),
                         [](const testing::TestParamInfo<Limit>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
