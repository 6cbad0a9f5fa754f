// SIGKILL at many moments of a hatch whose files are announced: after the kill, every file
// the uplink's packet announces is logged and announced once; after a complete run, every file
// is announced exactly once, however the killed run ended, and the packet is whole. The
// moments follow the run's own progress in the outbound, watched by inotify, and take in
// each of its last steps, where the announcement waits for the log. A log that cannot be
// written to (a file-size limit) takes the announcement with it.
#include "bulk_run.h"
#include "outbound_reading.h"
#include "run_watch.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sys/inotify.h>

namespace {

constexpr int kFileCount = 1200; // two commit points
constexpr int kSpreadMoments = 16;
constexpr int kLastMoments = 6;
const char* const kUplinkPacket = "OUTB/00fa0005.hut";

struct AnnounceSetup {
    Sandbox sandbox;
    std::vector<NewFile> files;
    AnnounceSetup() {
        sandbox.drive.makeDir("OUTB");
        sandbox.writeConfig(twoDestinations()
                                .remove("MESSAGE_DIR")
                                .add("OUTBOUND_DIR", "C:\\OUTB")
                                .add("FILE_AREA", "NODEDIFF")
                                .add("ANNOUNCE_AREA", "NEWFILES")
                                .add("ANNOUNCE_TO", "2:250/5"));
        files = makeNewFiles(sandbox, kFileCount);
    }
};

int countEvents(const Sandbox& sandbox, StartedTalven& run, int killAt) {
    return countEventsAndKillAt(sandbox.drive / "OUTB", run, killAt);
}

// How often the messages the uplink's packet carries (up to its closing word) list each file.
std::map<std::string, int> announced(const Sandbox& sandbox, bool& closed) {
    std::map<std::string, int> times;
    closed = true;
    if (!sandbox.drive.exists(kUplinkPacket))
        return times;
    const PacketContents packet = readPacket(sandbox.drive / kUplinkPacket);
    closed = packet.closed;
    EXPECT_TRUE(packet.closingWordMet);
    const std::regex entry("  (F[0-9]{4}\\.ZIP) +[0-9]+  .*");
    for (const PackedRecord& message : packet.messages) {
        for (std::size_t at = 0; at < message.text.size();) {
            const std::size_t end = message.text.find('\r', at);
            const std::string line = message.text.substr(at, end - at);
            std::smatch match;
            if (std::regex_match(line, match, entry))
                ++times[match[1].str()];
            at = end == std::string::npos ? message.text.size() : end + 1;
        }
    }
    return times;
}

TEST(KilledWhileAnnouncing, EveryFileIsAnnouncedOnceAndNoneBeforeItIsLogged) {
    int events = 0;
    {
        const AnnounceSetup setup;
        StartedTalven run = startTalven(setup.sandbox.invocation());
        events = countEvents(setup.sandbox, run, -1);
        const TalvenRun result = finishTalven(std::move(run));
        ASSERT_EQ(result.exitStatus, 0) << result.output;
        bool closed = false;
        EXPECT_EQ(announced(setup.sandbox, closed).size(), setup.files.size());
        EXPECT_TRUE(closed);
    }
    std::vector<int> moments;
    for (int i = 1; i <= kSpreadMoments; ++i)
        moments.push_back(i * events / (kSpreadMoments + 1));
    for (int i = kLastMoments; i >= 1; --i)
        moments.push_back(events - i + 1);
    for (const int moment : moments) {
        SCOPED_TRACE("kill after " + std::to_string(moment) + " of " + std::to_string(events) +
                     " outbound events");
        const AnnounceSetup setup;
        const Sandbox& sandbox = setup.sandbox;
        StartedTalven run = startTalven(sandbox.invocation());
        countEvents(sandbox, run, moment);
        finishTalven(std::move(run));

        const auto logged = loggedFiles(sandbox.log());
        bool closed = false;
        for (const auto& [name, times] : announced(sandbox, closed)) {
            EXPECT_EQ(times, 1) << name;
            EXPECT_EQ(logged.count({name, 1000 + std::stoi(name.substr(1, 4)) % 9000}), 1U)
                << name << " announced before it was logged";
        }
        ageBusyFlags(sandbox.drive / "OUTB");
        const TalvenRun complete = sandbox.run();
        EXPECT_EQ(complete.exitStatus, 0) << complete.output;
        const std::map<std::string, int> after = announced(sandbox, closed);
        EXPECT_TRUE(closed) << "the complete run leaves nothing held";
        EXPECT_EQ(after.size(), setup.files.size());
        for (const auto& [name, times] : after)
            EXPECT_EQ(times, 1) << name;
    }
}

TEST(KilledWhileAnnouncing, ALogThatCannotBeWrittenTakesTheAnnouncementWithIt) {
    const AnnounceSetup setup;
    const Sandbox& sandbox = setup.sandbox;
    std::string filler;
    while (filler.size() < 1024 * 1024)
        filler += "OLDFILE.ZIP 1\r\n";
    sandbox.drive.write("WORK/TALVEN.LOG", filler);
    {
        const ScopedFileSizeLimit limit(filler.size());
        ASSERT_TRUE(limit.applied());
        const TalvenRun failed = sandbox.run();
        EXPECT_NE(failed.output.find("Unable to write log file"), std::string::npos)
            << failed.output;
    }
    EXPECT_EQ(sandbox.log(), filler);
    bool closed = false;
    EXPECT_TRUE(announced(sandbox, closed).empty());
    const TalvenRun complete = sandbox.run();
    EXPECT_EQ(complete.exitStatus, 0) << complete.output;
    const std::map<std::string, int> after = announced(sandbox, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(after.size(), setup.files.size());
    for (const auto& [name, times] : after)
        EXPECT_EQ(times, 1) << name;
}

} // namespace
