// Two runs started together on one setup, as cron and a sysop may start them: the second
// waits for the first, then finds its files in the log, so that every file goes out once and
// no message number is used twice.
#include "sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr int kRounds = 20;
constexpr int kNewFilesPerRound = 3; // names of 9 characters: one batch

// The file names of one subject.
std::vector<std::string> attachedNames(const std::string& subject) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < subject.size()) {
        const std::size_t end = subject.find(' ', at);
        const std::string path = subject.substr(at, end - at);
        names.push_back(path.substr(path.rfind('\\') + 1));
        at = end + 1;
    }
    return names;
}

TEST(ConcurrentRuns, EveryNewFileGoesOutOnceAndNoMessageIsOverwritten) {
    Sandbox sandbox;
    sandbox.writeConfig(Config::typical().add("TO_ADDRESS", "2:250/2").add("TO_USER_NAME", "Two"));
    std::vector<std::string> sent;           // every new file, in the order it was made
    std::string expectedLog;                 // their log lines, in the same order
    std::map<std::string, std::string> seen; // every message file, as it was first seen

    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kNewFilesPerRound; ++i) {
            const std::string name = "R" + std::to_string(round) + "F" + std::to_string(i) + ".ZIP";
            const int size = round * 10 + i;
            sandbox.makeFile("OUT/" + name, size);
            sent.push_back(name);
            expectedLog += logLine(name, size);
        }
        StartedTalven first = startTalven(sandbox.invocation());
        StartedTalven second = startTalven(sandbox.invocation());
        for (const TalvenRun& run :
             {finishTalven(std::move(first)), finishTalven(std::move(second))}) {
            EXPECT_EQ(run.output, banner()) << "round " << round;
            EXPECT_EQ(run.exitStatus, 0) << "round " << round;
        }
        for (const std::string& name : sandbox.netmailFiles()) {
            const std::string bytes = sandbox.drive.read("NETMAIL/" + name);
            const auto [earlier, isNew] = seen.emplace(name, bytes);
            EXPECT_TRUE(isNew || earlier->second == bytes) << name << " changed in round " << round;
        }
    }

    // One batch a round for each of the two destinations, numbered on without a gap.
    std::vector<std::string> expectedMessages;
    for (int number = 1; number <= 2 * kRounds; ++number)
        expectedMessages.push_back(std::to_string(number) + ".msg");
    std::sort(expectedMessages.begin(), expectedMessages.end());
    EXPECT_EQ(sandbox.netmailFiles(), expectedMessages);

    std::map<std::pair<std::string, std::string>, int> timesSent; // (destination, file)
    for (const std::string& name : sandbox.netmailFiles()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(sandbox.isCompleteMessage(name));
        const StoredMessage message = sandbox.message(name);
        for (const std::string& file : attachedNames(message.subject))
            ++timesSent[{message.toUserName, file}];
    }
    for (const char* destination : {"Sysop", "Two"}) {
        for (const std::string& file : sent)
            EXPECT_EQ((timesSent[{destination, file}]), 1) << file << " to " << destination;
    }
    EXPECT_EQ(timesSent.size(), 2 * sent.size());
    EXPECT_EQ(sandbox.log(), expectedLog);
}

} // namespace
