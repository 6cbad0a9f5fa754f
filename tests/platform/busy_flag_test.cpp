// Busy flags as others leave them: when one is stale (its process gone for over a minute, its
// number another process's now, or a day old whoever made it) and removed, when it is waited
// for, and what stands at the name that is no flag at all (a link, a directory, a FIFO), which
// is never removed or followed.
#include "platform/busy_flag.h"
#include "platform/os.h"
#include "support/child_process.h"
#include "support/faulty_os.h"
#include "support/temp_dir.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Outcome = platform::BusyFlag::Outcome;
using std::chrono::seconds;

// Plants a flag that is already `age` old. The time is set after the write, because writing stamps
// the file with the present.
void flagWith(const TempDir& dir, const std::string& text, seconds age) {
    dir.write("00fa0001.bsy", text);
    fs::last_write_time(dir / "00fa0001.bsy", fs::file_time_type::clock::now() - age);
}

TEST(BusyFlag, StaleWhenItsProcessIsGoneForAMinuteOrItIsADayOld) {
    // A process that ran before the flag was written, as a mailer that holds its flag; the
    // number is above any the host gives, so that only the pretended process has it.
    constexpr pid_t kMailer = 0x7ffffff0;
    const std::string mailer = std::to_string(kMailer) + "\n";
    const std::string gone = std::to_string(goneProcessId()) + "\n";
    const std::string own = std::to_string(getpid()) + "\n";
    const std::time_t now = std::time(nullptr);
    const struct Case {
        const char* what;
        std::string text;
        seconds age;
        std::time_t mailerStarted;
        Outcome outcome;
        bool removedStale;
    } cases[] = {
        {"its process runs", mailer, seconds(120), now - 3600, Outcome::Busy, false},
        {"its process is gone, two minutes old", gone, seconds(120), 0, Outcome::Held, true},
        {"its process is gone, thirty seconds old", gone, seconds(30), 0, Outcome::Busy, false},
        {"binkd's form, blanks first", " " + gone, seconds(120), 0, Outcome::Held, true},
        {"no process id, two minutes old", "", seconds(120), 0, Outcome::Busy, false},
        {"no number, two minutes old", "busy\n", seconds(120), 0, Outcome::Busy, false},
        {"no process id, a day old", "", seconds(25 * 3600), 0, Outcome::Held, true},
        {"its process runs, a day old", mailer, seconds(25 * 3600), now - 26 * 3600, Outcome::Held,
         true},
        {"its number is another process's, started after the flag", mailer, seconds(120), now - 10,
         Outcome::Held, true},
        {"its process started a second after it (two clocks' seconds)", mailer, seconds(120),
         now - 119, Outcome::Busy, false},
        {"its number is this process's, two minutes old", own, seconds(120), 0, Outcome::Held,
         true},
        {"its number is this process's, thirty seconds old", own, seconds(30), 0, Outcome::Busy,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        flagWith(dir, c.text, c.age);
        FaultyOs faulty;
        faulty.makeWaitsInstant();
        faulty.pretendProcess(kMailer, c.mailerStarted);
        {
            const platform::BusyFlag flag(dir / "00fa0001.bsy", std::chrono::milliseconds(100),
                                          seconds(24 * 3600));
            EXPECT_EQ(flag.outcome(), c.outcome);
            EXPECT_EQ(flag.removedStale(), c.removedStale);
            if (c.outcome == Outcome::Held) {
                EXPECT_EQ(dir.read("00fa0001.bsy"), own);
            }
        }
        EXPECT_EQ(dir.exists("00fa0001.bsy"), c.outcome != Outcome::Held);
    }
}

TEST(BusyFlag, WhatIsNoRegularFileIsLeftAloneAndNotFollowed) {
    TALVEN_SKIP_ON_WINDOWS("it plants symbolic links");
    const struct Case {
        const char* what;
        std::function<void(const TempDir&)> plant;
    } cases[] = {
        {"a link to a day-old file",
         [](const TempDir& dir) {
             // The target is stale in its own right, 25 hours old with no process id, and the
             // rename keeps that age. Code that followed the link would take it for a flag to
             // clear.
             flagWith(dir, "", seconds(25 * 3600));
             fs::rename(dir / "00fa0001.bsy", dir / "target");
             fs::create_symlink(dir / "target", dir / "00fa0001.bsy");
         }},
        {"a dangling link",
         [](const TempDir& dir) { fs::create_symlink(dir / "nowhere", dir / "00fa0001.bsy"); }},
        {"a directory", [](const TempDir& dir) { dir.makeDir("00fa0001.bsy"); }},
#ifndef _WIN32 // Windows has no FIFO
        {"a FIFO",
         [](const TempDir& dir) { ASSERT_EQ(mkfifo((dir / "00fa0001.bsy").c_str(), 0600), 0); }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.plant(dir);
        {
            // Nobody has the other end of the FIFO open, so a blocking open of it would hang here
            // instead of failing.
            const platform::BusyFlag flag(dir / "00fa0001.bsy", std::chrono::milliseconds(0),
                                          seconds(24 * 3600));
            EXPECT_EQ(flag.outcome(), Outcome::NotRegular);
        }
        // symlink_status looks at the name itself; following the dangling link would report that
        // nothing is there.
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "00fa0001.bsy")));
        // Creating a file through the dangling link would make this one.
        EXPECT_FALSE(dir.exists("nowhere"));
        // Just the first case leaves a target, and a process id in it would mean the flag was
        // written through the link.
        if (dir.exists("target")) {
            EXPECT_EQ(dir.read("target"), "");
        }
    }
}

// The host's start time is what tells a flag's maker from a later process of its number.
TEST(ProcessStartTime, IsWhenTheProcessBegan) {
    std::time_t own = 0;
    ASSERT_TRUE(platform::os().processStartTime(getpid(), own));
    EXPECT_LE(own, std::time(nullptr) + 2);
    EXPECT_GT(own, std::time(nullptr) - 24 * 3600);
#ifndef _WIN32 // a long-lived child is a POSIX program here
    const SleepingChild child;
    std::time_t started = 0;
    const std::time_t now = std::time(nullptr);
    EXPECT_TRUE(platform::os().processStartTime(child.pid(), started));
    EXPECT_GE(started, own - 2);
    EXPECT_LE(started, now + 2);
    EXPECT_GE(started, now - 2);
#endif
    std::time_t gone = 0;
    EXPECT_FALSE(platform::os().processStartTime(goneProcessId(), gone));
}

} // namespace
