// SIGKILL at thirty moments of a hatch of 1500 new files, some of them long-named, into a file
// echo with three downlinks, each kill followed by a run that finds a downlink busy and a
// complete run: no file the killed run logged lacks its flow line and TIC at any downlink, or
// has two there; no TIC it left is cut, and none stands without its flow line; the busy run
// changes nothing; after the complete run every file is logged, and every TIC and flow line
// is whole. The moments follow the run's own progress in the outbound, watched by inotify.
#include "bulk_run.h"
#include "fido/tic_reader.h"
#include "outbound_reading.h"
#include "run_watch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kFileCount = 1500;
constexpr int kLongNamedFiles = 30; // of them, hatched under aliases
constexpr int kMoments = 30;
const char* const kFlows[] = {"OUTB/00fa0001.hlo", "OUTB/00fa0002.hlo", "OUTB/00fa0003.hlo"};

struct HatchSetup {
    Sandbox sandbox;
    TmpfsMount outbound{sandbox.drive / "OUTB", "size=64m"};
    std::vector<NewFile> files;
    HatchSetup() {
        sandbox.writeConfig(twoDestinations()
                                .add("TO_ADDRESS", "2:250/3")
                                .add("TO_USER_NAME", "Third")
                                .remove("MESSAGE_DIR")
                                .add("OUTBOUND_DIR", "C:\\OUTB")
                                .add("FILE_AREA", "NODEDIFF")
                                .add("LONG_NAMES", "Yes")
                                .set("SCAN_PATTERN", "*.*"));
        files = makeNewFiles(sandbox, kFileCount - kLongNamedFiles);
        for (int i = 1; i <= kLongNamedFiles; ++i) {
            files.push_back({"LONG-NAMED-FILE-" + std::to_string(i) + ".ZIP", 2000 + i});
            sandbox.makeFile("OUT/" + files.back().name, files.back().size);
        }
    }
};

int countEvents(const Sandbox& sandbox, StartedTalven& run, int killAt) {
    return countEventsAndKillAt(sandbox.drive / "OUTB", run, killAt);
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// For each downlink, how often each file's line and TIC line its flow file holds with a whole
// TIC naming it; checks that every TIC in the outbound is whole and listed in a flow file.
std::vector<std::map<std::string, int>> checkHatch(const Sandbox& sandbox) {
    std::vector<std::map<std::string, int>> hatched(3);
    std::set<std::string> listedTics;
    for (int node = 0; node < 3; ++node) {
        if (!sandbox.drive.exists(kFlows[node]))
            continue;
        const std::vector<std::string> lines = flowLines(sandbox.drive.read(kFlows[node]));
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
            const std::string ticPath = lines[i + 1].substr(1);
            EXPECT_EQ(lines[i + 1].rfind('^', 0), 0U) << lines[i + 1];
            listedTics.insert(ticPath);
            if (!fs::exists(ticPath))
                continue; // a kill between the flow lines and the TIC: the file is not logged
            const fido::TicReading tic = fido::readTic(contentOf(ticPath));
            EXPECT_FALSE(tic.damaged()) << ticPath;
            EXPECT_EQ(tic.tic.file, fs::path(lines[i]).filename().string()) << ticPath;
            const std::string& name = tic.tic.longFile.empty() ? tic.tic.file : tic.tic.longFile;
            ++hatched[static_cast<std::size_t>(node)][name];
        }
    }
    for (const auto& entry : fs::directory_iterator(sandbox.drive / "OUTB")) {
        if (entry.path().extension() != ".tic")
            continue;
        EXPECT_EQ(listedTics.count(entry.path().string()), 1U)
            << entry.path() << " stands without its flow line";
        const std::string text = contentOf(entry.path().string());
        EXPECT_TRUE(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
            << entry.path() << " is cut";
    }
    return hatched;
}

// Every file logged has its TIC at each downlink, and those in `once` only one there.
std::size_t expectLoggedFilesHatched(const Sandbox& sandbox, const std::vector<NewFile>& files,
                                     const std::set<std::string>& once = {}) {
    const std::vector<std::map<std::string, int>> hatched = checkHatch(sandbox);
    const auto inLog = loggedFiles(sandbox.log());
    std::size_t logged = 0;
    for (const NewFile& file : files) {
        if (inLog.count({file.name, file.size}) == 0)
            continue;
        ++logged;
        for (std::size_t node = 0; node < 3; ++node) {
            const auto at = hatched[node].find(file.name);
            EXPECT_TRUE(at != hatched[node].end())
                << file.name << " logged without its TIC at downlink " << node + 1;
            if (at != hatched[node].end() && once.count(file.name) != 0) {
                EXPECT_EQ(at->second, 1) << file.name << " twice at downlink " << node + 1;
            }
        }
    }
    return logged;
}

// The names of the files the log holds.
std::set<std::string> loggedNames(const Sandbox& sandbox) {
    std::set<std::string> names;
    for (const auto& [name, size] : loggedFiles(sandbox.log()))
        names.insert(name);
    return names;
}

// Every flow file's bytes, by name.
std::map<std::string, std::string> flowFiles(const Sandbox& sandbox) {
    std::map<std::string, std::string> flows;
    for (const char* flow : kFlows)
        flows[flow] = sandbox.drive.exists(flow) ? sandbox.drive.read(flow) : "";
    return flows;
}

TEST(KilledWhileHatching, AtThirtyMomentsNoFileIsLoggedWithoutItsTicsAndNoTicIsCutOrUnlisted) {
    int events = 0;
    {
        const HatchSetup setup;
        StartedTalven run = startTalven(setup.sandbox.invocation());
        events = countEvents(setup.sandbox, run, -1);
        const TalvenRun result = finishTalven(std::move(run));
        ASSERT_EQ(result.exitStatus, 0) << result.output;
        EXPECT_EQ(expectLoggedFilesHatched(setup.sandbox, setup.files), setup.files.size());
    }
    // Two commit points, three nodes: flags, flow files and thousands of TICs.
    ASSERT_GE(events, 3 * kFileCount) << "a TIC per file and downlink";
    for (int i = 1; i <= kMoments; ++i) {
        const int moment = i * events / (kMoments + 1);
        SCOPED_TRACE("kill after " + std::to_string(moment) + " outbound events");
        const HatchSetup setup;
        const Sandbox& sandbox = setup.sandbox;
        StartedTalven run = startTalven(sandbox.invocation());
        countEvents(sandbox, run, moment);
        finishTalven(std::move(run));

        expectLoggedFilesHatched(sandbox, setup.files);
        const std::set<std::string> loggedByTheKilledRun = loggedNames(sandbox);
        ageBusyFlags(sandbox.drive / "OUTB");
        // A live mailer holds downlink 2's flag for the whole wait: the run writes nothing.
        {
            const auto before = flowFiles(sandbox);
            sandbox.drive.write("OUTB/00fa0002.bsy", std::to_string(getpid()) + "\n");
            TalvenInvocation invocation = sandbox.invocation();
            invocation.environment.push_back({"TALVEN_LOCK_WAIT", "0"});
            const TalvenRun busy = runTalven(invocation);
            EXPECT_EQ(busy.exitStatus, 1) << busy.output;
            EXPECT_EQ(flowFiles(sandbox), before) << "a busy downlink: no node gets anything";
            EXPECT_EQ(loggedNames(sandbox), loggedByTheKilledRun);
            fs::remove(sandbox.drive / "OUTB/00fa0002.bsy");
        }
        const TalvenRun complete = sandbox.run();
        EXPECT_EQ(complete.exitStatus, 0) << complete.output;
        for (const std::string& line : linesAfterBanner(complete.output))
            EXPECT_TRUE(line.rfind("Removed stale busy flag ", 0) == 0 ||
                        line.rfind("Removed unfinished line ", 0) == 0)
                << line;
        EXPECT_EQ(expectLoggedFilesHatched(sandbox, setup.files, loggedByTheKilledRun),
                  setup.files.size());
    }
}

} // namespace
