// SIGKILL at thirty moments of a bulk run into the outbound (1500 new files, two destinations,
// no MESSAGE_DIR), each kill followed by a complete run: every packet the killed run leaves
// reads to its closing word, every flow line names an existing file, every file its log
// records is in each destination's packet and flow file, the killed run's busy flags are
// removed at once as their process is gone, and after the complete run every file is sent and
// every packet ends at its closing word. The moments follow the run's own progress in the
// outbound, watched by inotify: each name created there (busy flags, packets, flow files) and
// each write into a file there (the flags' process ids, packet tails, flow lines, closing
// words).
#include "bulk_run.h"
#include "outbound_reading.h"
#include "run_watch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kFileCount = 1500;
constexpr int kMoments = 30;
const char* const kNodes[] = {"OUTB/00fa0001.hut", "OUTB/00fa0002.hut"};
const char* const kFlows[] = {"OUTB/00fa0001.hlo", "OUTB/00fa0002.hlo"};

// Events in the outbound, and the run's end.
class OutboundProgress {
  public:
    explicit OutboundProgress(const Sandbox& sandbox)
        : watch_({{sandbox.drive / "OUTB", IN_CREATE | IN_MOVED_TO | IN_MODIFY}}) {}

    void follow(pid_t run) { watch_.follow(run); }

    // Waits for the next event in the outbound; false when the run ended first.
    bool next() {
        RunWatch::Event event;
        return watch_.next(event);
    }

  private:
    RunWatch watch_;
};

// The outbound lies on a tmpfs where one can be mounted, so that the flushes of thirty bulk
// runs cost nothing; elsewhere the test runs the same on the disk, only slower.
struct OutboundSetup {
    Sandbox sandbox;
    TmpfsMount outbound{sandbox.drive / "OUTB", "size=64m"};
    std::vector<NewFile> files;
    OutboundSetup() {
        sandbox.writeConfig(
            twoDestinations().remove("MESSAGE_DIR").add("OUTBOUND_DIR", "C:\\OUTB"));
        files = makeNewFiles(sandbox, kFileCount);
    }
};

int eventsOfACompleteRun() {
    const OutboundSetup setup;
    OutboundProgress progress(setup.sandbox);
    StartedTalven run = startTalven(setup.sandbox.invocation());
    progress.follow(run.pid());
    int events = 0;
    while (progress.next())
        ++events;
    const TalvenRun result = finishTalven(std::move(run));
    EXPECT_EQ(result.output, banner());
    EXPECT_EQ(result.exitStatus, 0);
    return events;
}

// For each destination, the names that both its packet's subjects and its flow file hold (a
// kill between the two replacements leaves the packet ahead); checks along the way that every
// packet reads to its closing word and that every flow line names an existing file.
std::vector<std::set<std::string>> checkOutbound(const Sandbox& sandbox, bool killed) {
    std::vector<std::set<std::string>> sent(2);
    for (const std::string& path : outboundFiles(sandbox.drive / "OUTB", "ut")) {
        const PacketContents packet = readPacket(path);
        EXPECT_TRUE(killed ? packet.closingWordMet : packet.closed)
            << path << " does not read to its closing word";
    }
    for (int node = 0; node < 2; ++node) {
        if (!sandbox.drive.exists(kNodes[node]))
            continue;
        for (const PackedRecord& message : readPacket(sandbox.drive / kNodes[node]).messages)
            for (const std::string& name : attachedNames(message.subject))
                sent[node].insert(name);
        std::set<std::string> listed;
        const std::string flow = sandbox.drive.read(kFlows[node]);
        for (const std::string& line : flowLines(flow)) {
            // A line the killed run did not finish is removed by the next run.
            if (killed && !flow.empty() && flow.back() != '\n' && flow.size() >= line.size() &&
                flow.compare(flow.size() - line.size(), line.size(), line) == 0)
                continue;
            EXPECT_TRUE(fs::is_regular_file(line)) << "flow line " << line;
            listed.insert(fs::path(line).filename().string());
        }
        std::set<std::string> both;
        for (const std::string& name : sent[node])
            if (listed.count(name) != 0)
                both.insert(name);
        sent[node] = both;
    }
    return sent;
}

// Every file the log records is in both destinations' packets.
void expectLoggedFilesSent(const Sandbox& sandbox, const std::vector<NewFile>& files, bool killed,
                           std::size_t& logged) {
    const std::vector<std::set<std::string>> sent = checkOutbound(sandbox, killed);
    const auto inLog = loggedFiles(sandbox.log());
    logged = 0;
    for (const NewFile& file : files) {
        if (inLog.count({file.name, file.size}) == 0)
            continue;
        ++logged;
        for (int node = 0; node < 2; ++node)
            EXPECT_EQ(sent[node].count(file.name), 1u) << file.name << " logged, not sent";
    }
}

TEST(KilledIntoTheOutbound, AtThirtyMomentsEveryPacketAndFlowFileStaysWholeAndNoFileIsLost) {
    const int events = eventsOfACompleteRun();
    // The outbound is written at the commit points (after 1,000 files and at the end), each
    // adding to both nodes' packets and flow files under their busy flags: the first makes
    // each node's flag, flow file and packet, the second makes its flag and changes its packet,
    // flow file and packet again (inotify may merge two changes of one file in a row).
    ASSERT_GE(events, 2 * (3 + 4)) << "two commit points, two nodes, flag, packet and flow file";
    // Another run may show fewer events where inotify merged what this one did not: at most the
    // two changes of each node's packet at the second commit point.
    const int surelySeen = events - 2 * 2;
    for (int i = 1; i <= kMoments; ++i) {
        const int moment = i * surelySeen / (kMoments + 1);
        SCOPED_TRACE("kill after " + std::to_string(moment) + " outbound events");
        const OutboundSetup setup;
        const Sandbox& sandbox = setup.sandbox;
        OutboundProgress progress(sandbox);
        StartedTalven run = startTalven(sandbox.invocation());
        progress.follow(run.pid());
        bool killed = false;
        for (int seen = 0; !killed && progress.next();)
            if (++seen >= moment)
                killed = kill(run.pid(), SIGKILL) == 0;
        finishTalven(std::move(run));
        EXPECT_TRUE(killed) << "the run ended before the moment";

        std::size_t loggedByKilled = 0;
        expectLoggedFilesSent(sandbox, setup.files, true, loggedByKilled);
        const int flags = ageBusyFlags(sandbox.drive / "OUTB");
        const TalvenRun complete = sandbox.run();
        EXPECT_EQ(complete.exitStatus, 0) << complete.output;
        // Each flag goes with its line, and a flow file that the killed run left in the middle
        // of a line loses that line, with a line of its own.
        int removedFlags = 0;
        for (const std::string& line : linesAfterBanner(complete.output)) {
            if (line.rfind("Removed stale busy flag ", 0) == 0)
                ++removedFlags;
            else
                EXPECT_EQ(line.rfind("Removed unfinished line ", 0), 0u) << line;
        }
        EXPECT_EQ(removedFlags, flags);
        std::size_t logged = 0;
        expectLoggedFilesSent(sandbox, setup.files, false, logged);
        EXPECT_EQ(logged, setup.files.size());
    }
}

} // namespace
