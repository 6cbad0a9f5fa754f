// Runs of a few thousand new files that meet a full file system for real (a small tmpfs): as
// the netmail directory, a run stops with its line and logs only what has whole messages; as
// the log's directory, every message goes out and the log keeps what it could. Either way the
// run after the space is freed sends exactly what the log does not record, and no file is lost.
#include "bulk_run.h"

#include <gtest/gtest.h>

namespace {

const std::string kWriteError =
    "Error writing message. Check the MESSAGE_DIR entry in the configuration file.";
const std::string kCannotOpen = "Unable to open log file for writing";
const std::string kCannotWrite = "Unable to write log file";

constexpr int kFileCount = 2000; // 500 batches, 1000 messages; commit points at 1000 and 2000

struct FullDisk {
    const char* name;
    const char* mountOptions;
    void (*fill)(const std::string& directory);
    // What the first run prints after the banner: `line`, `times` times.
    std::string line;
    int times;
};

void PrintTo(const FullDisk& disk, std::ostream* out) {
    *out << disk.name;
}

std::string nameOf(const testing::TestParamInfo<FullDisk>& info) {
    return info.param.name;
}

// For each destination, how many of `messages` attach each file.
std::map<std::string, std::map<std::string, int>>
timesSentBy(const Sandbox& sandbox, const std::set<std::string>& messages) {
    std::map<std::string, std::map<std::string, int>> times;
    for (const std::string& name : messages) {
        const StoredMessage message = sandbox.message(name);
        for (const std::string& file : attachedNames(message.subject))
            ++times[message.toUserName][file];
    }
    return times;
}

// Each file of `files` once.
std::map<std::string, int> once(const std::set<std::string>& files) {
    std::map<std::string, int> times;
    for (const std::string& file : files)
        times[file] = 1;
    return times;
}

// The names of what a run appended to the log, when that is whole lines as talven writes them
// (after the CR LF that ends a cut last line before it); fails the test otherwise.
std::set<std::string> appendedFiles(const std::string& before, const std::string& after,
                                    const std::vector<NewFile>& files) {
    EXPECT_EQ(after.substr(0, before.size()), before) << "the log was not only appended to";
    std::string appended = after.substr(std::min(before.size(), after.size()));
    if (!before.empty() && before.back() != '\n') {
        EXPECT_EQ(appended.substr(0, 2), "\r\n") << "a cut last line is not ended first";
        appended.erase(0, 2);
    }
    std::map<std::string, std::string> byLine;
    for (const NewFile& file : files)
        byLine[logLine(file.name, file.size)] = file.name;
    std::set<std::string> names;
    for (std::size_t at = 0; at < appended.size();) {
        const std::size_t end = appended.find("\r\n", at);
        const std::string line = appended.substr(at, end == std::string::npos ? end : end + 2 - at);
        const auto found = byLine.find(line);
        EXPECT_NE(found, byLine.end()) << "not a whole log line: " << line;
        if (found == byLine.end())
            break;
        names.insert(found->second);
        at += line.size();
    }
    return names;
}

// The run after the first one, with the space freed, sends exactly what the log does not
// record: once to each destination, and adds exactly their lines to the log.
void expectRetrySendsTheRest(const Sandbox& sandbox, const std::vector<NewFile>& files,
                             const std::string& logPath) {
    const std::string logBefore = sandbox.drive.read(logPath);
    const Delivery before = checkDelivery(sandbox, files, logBefore);
    const std::set<std::string> messagesBefore = messageNames(sandbox);

    const TalvenRun retry = sandbox.run();

    EXPECT_EQ(retry.output, banner());
    EXPECT_EQ(retry.exitStatus, 0);
    const std::string logAfter = sandbox.drive.read(logPath);
    const Delivery after = checkDelivery(sandbox, files, logAfter);
    EXPECT_EQ(after.temporaries, 0);
    EXPECT_TRUE(after.notInLog.empty()) << after.notInLog.size() << " files not in the log";
    std::set<std::string> newMessages;
    for (const std::string& name : messageNames(sandbox)) {
        if (messagesBefore.count(name) == 0)
            newMessages.insert(name);
    }
    auto retried = timesSentBy(sandbox, newMessages);
    for (const std::string& destination : kDestinations)
        EXPECT_EQ(retried[destination], once(before.notInLog)) << "to " << destination;
    EXPECT_EQ(appendedFiles(logBefore, logAfter, files), before.notInLog);
}

// The netmail directory is a small tmpfs that fills up after a regular commit point (1000
// files, 500 messages) and before the end.
const FullDisk kFullNetmail[] = {
    {"OutOfBlocks", "size=8m", [](const std::string& d) { fillBlocksLeaving(d, 600); }, kWriteError,
     1},
    {"OutOfInodes", "nr_inodes=2000", [](const std::string& d) { fillInodesLeaving(d, 600); },
     kWriteError, 1},
};

class FullNetmailDirectory : public testing::TestWithParam<FullDisk> {
  protected:
    Sandbox sandbox_;
    const std::string netmail_ = sandbox_.drive / "NETMAIL";
    const TmpfsMount mount_{netmail_, GetParam().mountOptions};
};

TEST_P(FullNetmailDirectory, StopsWithItsLineAndTheNextRunSendsTheRest) {
    if (!mount_.mounted())
        GTEST_SKIP() << "no tmpfs to fill: " << mount_.reason();
    sandbox_.writeConfig(twoDestinations());
    const std::vector<NewFile> files = makeNewFiles(sandbox_, kFileCount);
    GetParam().fill(netmail_);
    ASSERT_FALSE(HasFatalFailure());

    const TalvenRun run = sandbox_.run();

    EXPECT_EQ(linesAfterBanner(run.output), std::vector<std::string>{GetParam().line});
    EXPECT_EQ(run.exitStatus, 1);
    const Delivery delivery = checkDelivery(sandbox_, files, sandbox_.log());
    EXPECT_EQ(delivery.temporaries, 0);
    // The batches of the commit point at 1000 files and those completed after it are logged.
    EXPECT_GT(delivery.inLog.size(), 1000u);
    EXPECT_FALSE(delivery.notInLog.empty());

    removeFiller(netmail_);
    expectRetrySendsTheRest(sandbox_, files, "WORK/TALVEN.LOG");
}

INSTANTIATE_TEST_SUITE_P(Tmpfs, FullNetmailDirectory, testing::ValuesIn(kFullNetmail), nameOf);

// The log's directory is a small tmpfs. With no block left the first commit point's lines are
// cut short, and the end's find no room at all: one line at each. With no inode left the log
// cannot be made: one line for each pending file at each commit point.
const FullDisk kFullLogDirectory[] = {
    {"OutOfBlocks", "size=1m", [](const std::string& d) { fillBlocksLeaving(d, 4); }, kCannotWrite,
     2},
    {"OutOfInodes", "nr_inodes=64", [](const std::string& d) { fillInodesLeaving(d, 0); },
     kCannotOpen, kFileCount},
};

class FullLogDirectory : public testing::TestWithParam<FullDisk> {
  protected:
    Sandbox sandbox_;
    const std::string logs_ = sandbox_.drive / "LOGS";
    const TmpfsMount mount_{logs_, GetParam().mountOptions};
};

TEST_P(FullLogDirectory, SendsEverythingAndTheNextRunOffersWhatTheLogMissed) {
    if (!mount_.mounted())
        GTEST_SKIP() << "no tmpfs to fill: " << mount_.reason();
    sandbox_.writeConfig(twoDestinations().set("LOG_FILE", "C:\\LOGS\\TALVEN.LOG"));
    const std::vector<NewFile> files = makeNewFiles(sandbox_, kFileCount);
    GetParam().fill(logs_);
    ASSERT_FALSE(HasFatalFailure());

    const TalvenRun run = sandbox_.run();

    EXPECT_EQ(linesAfterBanner(run.output),
              std::vector<std::string>(GetParam().times, GetParam().line));
    // Sent, but not every file recorded.
    EXPECT_EQ(run.exitStatus, 3);
    const Delivery delivery =
        checkDelivery(sandbox_, files, sandbox_.drive.read("LOGS/TALVEN.LOG"));
    EXPECT_EQ(delivery.temporaries, 0);
    for (const std::string& destination : kDestinations) {
        std::set<std::string> all;
        for (const NewFile& file : files)
            all.insert(file.name);
        EXPECT_EQ(delivery.timesSent.at(destination), once(all)) << "to " << destination;
    }
    EXPECT_LT(delivery.inLog.size(), 1000u);

    removeFiller(logs_);
    expectRetrySendsTheRest(sandbox_, files, "LOGS/TALVEN.LOG");
}

INSTANTIATE_TEST_SUITE_P(Tmpfs, FullLogDirectory, testing::ValuesIn(kFullLogDirectory), nameOf);

} // namespace
