// SIGKILL at thirty moments of a bulk run (1500 new files, two destinations), each kill followed
// by a complete run: nothing a killed run leaves is a part of a message, every file its log
// records has its messages, and after the complete run every file is in the log and in a
// message for each destination. The moments follow the run's own progress, watched by inotify:
// the growth of the netmail directory, and the writes to the log at its commit points.
#include "bulk_run.h"
#include "run_watch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr int kFileCount = 1500; // 375 batches, 750 messages; commit points at 1000 and 1500
constexpr int kMoments = 30;

enum class Step { NetmailEntry, LogWrite, RunEnded };

// What a run does, step by step: each name that appears in the netmail directory (a temporary
// message file or a published one), each write to the log, and its end.
class Progress {
  public:
    explicit Progress(const Sandbox& sandbox)
        : watch_({{sandbox.drive / "NETMAIL", IN_CREATE | IN_MOVED_TO},
                  {sandbox.drive / "WORK", IN_MODIFY}}) {}

    void follow(pid_t run) { watch_.follow(run); }

    // Waits for the next step. The run's end comes only after every step it made.
    Step next() {
        for (RunWatch::Event event; watch_.next(event);) {
            if (event.watch == 0)
                return Step::NetmailEntry;
            if (event.name == "TALVEN.LOG")
                return Step::LogWrite;
        }
        return Step::RunEnded;
    }

  private:
    RunWatch watch_;
};

// A kill after the run made `netmailEntries` names in the netmail directory; with `atLogWrite`
// at the first write to the log after that.
struct Moment {
    int netmailEntries;
    bool atLogWrite;
};

// The moments spread over the growth of the netmail directory; the last message before the
// regular commit point at 1000 files (so that the kill meets its flush); and the first write
// to the log of each of the two commit points, that one and the end's.
std::vector<Moment> moments(int netmailEntries) {
    std::vector<Moment> spread;
    const int byGrowth = kMoments - 3;
    for (int i = 1; i <= byGrowth; ++i)
        spread.push_back({i * netmailEntries / (byGrowth + 1), false});
    spread.push_back({netmailEntries * 1000 / kFileCount, false});
    spread.push_back({0, true});
    spread.push_back({netmailEntries, true});
    return spread;
}

struct BulkSetup {
    Sandbox sandbox;
    std::vector<NewFile> files;
    BulkSetup() {
        sandbox.writeConfig(twoDestinations());
        files = makeNewFiles(sandbox, kFileCount);
    }
};

// The names a complete run makes in the netmail directory, counted on a setup of its own.
int netmailEntriesOfACompleteRun() {
    const BulkSetup setup;
    Progress progress(setup.sandbox);
    StartedTalven run = startTalven(setup.sandbox.invocation());
    progress.follow(run.pid());
    int entries = 0;
    for (Step step = progress.next(); step != Step::RunEnded; step = progress.next())
        entries += step == Step::NetmailEntry;
    const TalvenRun result = finishTalven(std::move(run));
    EXPECT_EQ(result.output, banner());
    EXPECT_EQ(result.exitStatus, 0);
    return entries;
}

// Runs until the moment and kills the run there; false when it ended before.
bool killAt(const Moment& moment, Progress& progress, pid_t run) {
    int entries = 0;
    for (;;) {
        const Step step = progress.next();
        if (step == Step::RunEnded)
            return false;
        entries += step == Step::NetmailEntry;
        if (entries >= moment.netmailEntries && (!moment.atLogWrite || step == Step::LogWrite)) {
            kill(run, SIGKILL);
            return true;
        }
    }
}

TEST(Killed, AtThirtyMomentsOfABulkRunNoFileIsLostAndNoMessageIsPartial) {
    const int entries = netmailEntriesOfACompleteRun();
    ASSERT_GE(entries, 750) << "a complete run makes a name for each of its 750 messages";
    int totalDuplicates = 0;
    std::cout << "moment (netmail entries, at log write): files logged by the killed run, "
                 "temporaries left, duplicates after the complete run\n";
    for (const Moment& moment : moments(entries)) {
        SCOPED_TRACE("kill after " + std::to_string(moment.netmailEntries) + " netmail entries" +
                     (moment.atLogWrite ? ", at a log write" : ""));
        const BulkSetup setup;
        const Sandbox& sandbox = setup.sandbox;
        Progress progress(sandbox);
        StartedTalven run = startTalven(sandbox.invocation());
        const pid_t pid = run.pid();
        progress.follow(pid);
        const bool killed = killAt(moment, progress, pid);
        const TalvenRun killedRun = finishTalven(std::move(run));
        EXPECT_TRUE(killed) << "the run ended before the moment";
        // At the end's log write the run may have ended by itself before the kill came.
        EXPECT_TRUE(killedRun.exitStatus == -1 || killedRun.exitStatus == 0)
            << killedRun.exitStatus;

        const Delivery afterKill = checkDelivery(sandbox, setup.files, sandbox.log());
        const TalvenRun complete = sandbox.run();
        EXPECT_EQ(complete.output, banner());
        EXPECT_EQ(complete.exitStatus, 0);
        const Delivery afterComplete = checkDelivery(sandbox, setup.files, sandbox.log());
        EXPECT_EQ(afterComplete.temporaries, 0) << "the complete run left .talven.* files";
        EXPECT_TRUE(afterComplete.notInLog.empty())
            << afterComplete.notInLog.size() << " files are still not in the log";

        totalDuplicates += afterComplete.duplicates;
        std::cout << "  (" << moment.netmailEntries << ", " << (moment.atLogWrite ? "yes" : "no")
                  << "): " << afterKill.inLog.size() << ", " << afterKill.temporaries << ", "
                  << afterComplete.duplicates << "\n";
    }
    std::cout << "duplicates over all " << kMoments << " kills: " << totalDuplicates << "\n";
    testing::Test::RecordProperty("duplicates", totalDuplicates);
}

} // namespace
