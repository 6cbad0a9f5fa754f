// MIN_FILE_AGE: a file modified less than that many seconds ago is still being written into
// the watched directory, and waits, unrecorded and unwarned, for a run after it has stood
// still that long; in every way of sending, and as --check lists it.
#include "check_reading.h"
#include "driver/file_echo/hatch.h"
#include "driver/walk/new_files.h"
#include "hatch_reading.h"
#include "sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using std::chrono::minutes;
using std::chrono::seconds;

void setAge(const Sandbox& sandbox, const std::string& relative, fs::file_time_type::duration age) {
    fs::last_write_time(sandbox.drive / relative, fs::file_time_type::clock::now() - age);
}

// Whether any file the run writes into (the netmail folder, the outbound) names `name`.
bool sentAnywhere(const Sandbox& sandbox, const std::string& name) {
    for (const char* folder : {"NETMAIL", "outb"}) {
        if (!sandbox.drive.exists(folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(sandbox.drive / folder)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            if (bytes.find(name) != std::string::npos)
                return true;
        }
    }
    return false;
}

TEST(MinFileAge, AFileStillBeingWrittenWaitsForALaterRunInEveryWay) {
    std::vector<MailWay> ways = mailWays();
    ways.push_back({"a file echo", fileEcho()});
    for (const MailWay& c : ways) {
        SCOPED_TRACE(c.name);
        Sandbox sandbox;
        sandbox.drive.makeDir("NETMAIL");
        sandbox.drive.makeDir("outb");
        sandbox.writeConfig(Config(c.config).add("MIN_FILE_AGE", "60"));
        sandbox.makeFile("OUT/OLD.ZIP", 10);
        sandbox.makeFile("OUT/NEW.ZIP", 20);
        setAge(sandbox, "OUT/OLD.ZIP", minutes(2));
        // A time ahead of the clock is no older than now.
        sandbox.makeFile("OUT/AHEAD.ZIP", 30);
        setAge(sandbox, "OUT/AHEAD.ZIP", -minutes(10));

        const TalvenRun check = sandbox.run({"--check", "ROBOT"});
        EXPECT_EQ(check.exitStatus, 0) << check.output;
        const char* const waits =
            ": modified less than MIN_FILE_AGE ago: a later run takes it once it stands";
        expectLines(outputLines(check.output),
                    {std::string("  pass over NEW.ZIP, 20 bytes") + waits,
                     std::string("  pass over AHEAD.ZIP, 30 bytes") + waits});

        const TalvenRun first = sandbox.run();
        EXPECT_EQ(first.exitStatus, 0);
        EXPECT_EQ(first.output, banner());
        EXPECT_EQ(sandbox.log(), logLine("OLD.ZIP", 10));
        EXPECT_TRUE(sentAnywhere(sandbox, "OLD.ZIP"));
        EXPECT_FALSE(sentAnywhere(sandbox, "NEW.ZIP"));
        EXPECT_FALSE(sentAnywhere(sandbox, "AHEAD.ZIP"));

        setAge(sandbox, "OUT/NEW.ZIP", seconds(61));
        const TalvenRun second = sandbox.run();
        EXPECT_EQ(second.exitStatus, 0);
        EXPECT_EQ(second.output, banner());
        EXPECT_EQ(sandbox.log(), logLine("OLD.ZIP", 10) + logLine("NEW.ZIP", 20));
        EXPECT_TRUE(sentAnywhere(sandbox, "NEW.ZIP"));
        EXPECT_FALSE(sentAnywhere(sandbox, "AHEAD.ZIP"));
    }
}

TEST(MinFileAge, IsAPlainNumberOfSecondsUpToAWeek) {
    const std::string refused = "Error reading configuration file (MIN_FILE_AGE is no number of "
                                "seconds from 0 to 604800)";
    const struct Case {
        const char* value;
        bool taken;
    } cases[] = {
        {"0", true},
        {"604800", true},
        {"1m", false},
        {"-5", false},
        {"604801", false},
        {"60 ", false},
        {"99999999999999999999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Sandbox sandbox;
        sandbox.drive.makeDir("NETMAIL");
        sandbox.writeConfig(Config::typical().add("MIN_FILE_AGE", c.value));
        sandbox.makeFile("OUT/OLD.ZIP", 10);
        setAge(sandbox, "OUT/OLD.ZIP", std::chrono::hours(24 * 8));
        const TalvenRun run = sandbox.run();
        EXPECT_EQ(run.exitStatus, c.taken ? 0 : 1) << run.output;
        if (c.taken)
            EXPECT_EQ(sandbox.log(), logLine("OLD.ZIP", 10));
        else
            EXPECT_EQ(linesAfterBanner(run.output), std::vector<std::string>{refused});
    }
}

// What the walk hands on and passes over.
class RecordingOutlet : public driver::BatchOutlet {
  public:
    driver::Status send(const driver::FileBatch& batch) override {
        for (const platform::DirectoryEntry& entry : batch.files())
            sent.push_back(entry.name);
        return driver::Status::ok();
    }
    void passOver(const platform::DirectoryEntry& entry, driver::PassOverReason why) override {
        if (why == driver::PassOverReason::StillChanging)
            stillChanging.push_back(entry.name);
    }
    std::vector<std::string> sent, stillChanging;
};

// The walk looks at a file's time again just before the file joins a batch: one written to
// after the directory was read waits as well.
TEST(MinFileAge, AFileWrittenToAfterTheScanWaits) {
    TempDir dir;
    dir.write("OLD.ZIP", "old");
    dir.write("NEW.ZIP", "new");
    for (const char* name : {"OLD.ZIP", "NEW.ZIP"})
        fs::last_write_time(dir / name, fs::file_time_type::clock::now() - minutes(2));
    platform::DirectoryScan scan(dir.path() + "/*.ZIP");
    dir.write("NEW.ZIP", "newer");
    driver::RunSettings settings;
    settings.letter = "Hello.";
    settings.minFileAge = seconds(60);
    driver::CollectedWarnings warnings;
    driver::SentLog log(dir / "SENT.LOG", warnings);
    RecordingOutlet outlet;
    ASSERT_FALSE(driver::walkNewFiles(settings, scan, log, outlet, warnings).isFatal());
    EXPECT_EQ(outlet.sent, std::vector<std::string>{"OLD.ZIP"});
    EXPECT_EQ(outlet.stillChanging, std::vector<std::string>{"NEW.ZIP"});
    EXPECT_TRUE(warnings.lines().empty());
}

// The hatch looks at the time again on the descriptor it reads, before it sums a byte.
TEST(MinFileAge, AFileChangedSinceTheScanIsNotSummed) {
    TempDir dir;
    dir.write("NEW.ZIP", "fresh");
    driver::HatchedFile file;
    EXPECT_EQ(driver::sumForHatch(dir / "NEW.ZIP", file, seconds(60)),
              driver::SumOutcome::StillChanging);
    EXPECT_EQ(driver::sumForHatch(dir / "NEW.ZIP", file, seconds(0)), driver::SumOutcome::Summed);
    EXPECT_EQ(file.size, 5);
}

} // namespace
