// SIGTERM, SIGINT and SIGHUP at thirty moments each of a bulk run into the outbound (1500 new
// files, three destinations, one of them a point, no MESSAGE_DIR): the run ends with "Stopped
// by signal. Aborting..." and status 1 (or, signalled after its last safe point, completes),
// leaves no busy flag, every packet ends at its closing word, and each node's packet and flow
// file hold exactly the files the log records, no more: a complete run after it then sends
// every file once to every node, none twice. The moments follow the run's progress in the
// outbound, watched by inotify.
#include "bulk_run.h"
#include "outbound_reading.h"
#include "run_watch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kFileCount = 1500;
constexpr int kMoments = 30;
const char* const kPackets[] = {"OUTB/00fa0001.hut", "OUTB/00fa0002.hut",
                                "OUTB/00fa0001.pnt/00000005.hut"};
const char* const kFlows[] = {"OUTB/00fa0001.hlo", "OUTB/00fa0002.hlo",
                              "OUTB/00fa0001.pnt/00000005.hlo"};
constexpr int kNodes = 3;
constexpr std::uint32_t kEvents = IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_DELETE;

struct StopSetup {
    Sandbox sandbox;
    TmpfsMount outbound{sandbox.drive / "OUTB", "size=64m"};
    std::vector<NewFile> files;
    StopSetup() {
        sandbox.drive.makeDir("OUTB/00fa0001.pnt");
        sandbox.writeConfig(twoDestinations()
                                .remove("MESSAGE_DIR")
                                .add("OUTBOUND_DIR", "C:\\OUTB")
                                .add("TO_ADDRESS", "2:250/1.5")
                                .add("TO_USER_NAME", "Point"));
        files = makeNewFiles(sandbox, kFileCount);
    }
    RunWatch watch() const {
        return RunWatch(
            {{sandbox.drive / "OUTB", kEvents}, {sandbox.drive / "OUTB/00fa0001.pnt", kEvents}});
    }
};

int eventsOfACompleteRun() {
    const StopSetup setup;
    RunWatch watch = setup.watch();
    StartedTalven run = startTalven(setup.sandbox.invocation());
    watch.follow(run.pid());
    int events = 0;
    for (RunWatch::Event event; watch.next(event);)
        ++events;
    EXPECT_EQ(finishTalven(std::move(run)).exitStatus, 0);
    return events;
}

// How many times each node's packet subjects and flow lines name each file.
struct NodeContents {
    std::map<std::string, int> inPacket;
    std::map<std::string, int> inFlow;
};

std::vector<NodeContents> readNodes(const Sandbox& sandbox) {
    std::vector<NodeContents> nodes(kNodes);
    for (int node = 0; node < kNodes; ++node) {
        if (sandbox.drive.exists(kPackets[node])) {
            const PacketContents packet = readPacket(sandbox.drive / kPackets[node]);
            EXPECT_TRUE(packet.closed) << kPackets[node] << " does not end at its closing word";
            for (const PackedRecord& message : packet.messages)
                for (const std::string& name : attachedNames(message.subject))
                    ++nodes[node].inPacket[name];
        }
        for (const std::string& line : flowLines(sandbox.drive.read(kFlows[node]))) {
            EXPECT_TRUE(fs::is_regular_file(line)) << "flow line " << line;
            ++nodes[node].inFlow[fs::path(line).filename().string()];
        }
    }
    return nodes;
}

std::vector<std::string> busyFlags(const Sandbox& sandbox) {
    std::vector<std::string> flags;
    for (const auto& entry : fs::recursive_directory_iterator(sandbox.drive / "OUTB"))
        if (entry.path().extension() == ".bsy")
            flags.push_back(entry.path().string());
    return flags;
}

// Each node holds each file of `expected` once, in its packet and in its flow file, and no
// other file.
void expectNodesHoldExactly(const Sandbox& sandbox, const std::set<std::string>& expected) {
    std::map<std::string, int> once;
    for (const std::string& name : expected)
        once[name] = 1;
    const std::vector<NodeContents> nodes = readNodes(sandbox);
    for (int node = 0; node < kNodes; ++node) {
        SCOPED_TRACE(kPackets[node]);
        EXPECT_EQ(nodes[node].inPacket, once);
        EXPECT_EQ(nodes[node].inFlow, once);
    }
}

std::set<std::string> loggedNames(const Sandbox& sandbox) {
    std::set<std::string> names;
    for (const auto& [name, size] : loggedFiles(sandbox.log()))
        names.insert(name);
    return names;
}

TEST(StoppedIntoTheOutbound, AtThirtyMomentsOfEachStopSignalNothingIsLeftHalfOrSentTwice) {
    const int events = eventsOfACompleteRun();
    // Two commit points: each node's flag, flow file and packet made, then its flag made and its
    // packet, flow file and packet changed (inotify may merge two changes of one file in a row).
    ASSERT_GE(events, kNodes * (3 + 4));
    const struct {
        int signal;
        const char* name;
    } signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& stop : signals) {
        int stopped = 0;
        for (int i = 1; i <= kMoments; ++i) {
            const int moment = i * events / (kMoments + 1);
            SCOPED_TRACE(std::string(stop.name) + " after " + std::to_string(moment) + " events");
            const StopSetup setup;
            const Sandbox& sandbox = setup.sandbox;
            RunWatch watch = setup.watch();
            StartedTalven run = startTalven(sandbox.invocation());
            watch.follow(run.pid());
            RunWatch::Event event;
            for (int seen = 0; seen < moment && watch.next(event);)
                ++seen;
            kill(run.pid(), stop.signal);
            const TalvenRun result = finishTalven(std::move(run));
            if (result.exitStatus == 1) {
                ++stopped;
                EXPECT_EQ(linesAfterBanner(result.output),
                          std::vector<std::string>{"Stopped by signal. Aborting..."});
            } else {
                EXPECT_EQ(result.exitStatus, 0) << result.output;
            }
            EXPECT_EQ(busyFlags(sandbox), std::vector<std::string>{});
            expectNodesHoldExactly(sandbox, loggedNames(sandbox));

            const TalvenRun complete = sandbox.run();
            EXPECT_EQ(complete.output, banner());
            EXPECT_EQ(complete.exitStatus, 0);
            std::set<std::string> all;
            for (const NewFile& file : setup.files)
                all.insert(file.name);
            EXPECT_EQ(loggedNames(sandbox), all);
            expectNodesHoldExactly(sandbox, all);
        }
        // Most moments fall inside the run.
        EXPECT_GE(stopped, kMoments / 2) << stop.name;
    }
}

} // namespace
