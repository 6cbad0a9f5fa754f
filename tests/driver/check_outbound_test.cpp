// talven --check on configurations that send into the outbound (OUTBOUND_DIR): the packet and
// flow file of each destination as the run then names them, folders still to be made, the
// stored copies beside them; an outbound tree left exactly as it was; the run's own line for
// a missing outbound, a damaged packet or a folder that cannot be made; busy flags and the
// run lock as warnings; the same in JSON.
#include "check_reading.h"
#include "sandbox.h"
#include "support/child_process.h"
#include "support/directory_lock_holder.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

Config outboundOnly() {
    return Config::typical().remove("MESSAGE_DIR").add("OUTBOUND_DIR", "C:\\outb");
}

// Runs talven --check (with --json when asked) with TALVEN_LOCK_WAIT at 60 seconds.
TalvenRun check(const Sandbox& sandbox, bool json = false) {
    TalvenInvocation invocation =
        sandbox.invocation(json ? std::vector<std::string>{"--check", "--json", "ROBOT"}
                                : std::vector<std::string>{"--check", "ROBOT"});
    invocation.environment.emplace_back("TALVEN_LOCK_WAIT", "60");
    return runTalven(invocation);
}

// An outbound that a first run has given 2:250/1 a packet and a flow file (for B.ZIP), with
// D.ZIP new for it and for the point 2:250/1.7, whose folder does not exist yet.
struct OutboundDrive {
    Sandbox sandbox;
    explicit OutboundDrive(Config config) {
        sandbox.drive.makeDir("outb");
        sandbox.makeFile("OUT/B.ZIP", 100);
        sandbox.writeConfig(config);
        EXPECT_EQ(sandbox.run().exitStatus, 0);
        sandbox.makeFile("OUT/D.ZIP", 300);
        sandbox.writeConfig(config.add("TO_ADDRESS", "2:250/1.7").add("TO_USER_NAME", "Point"));
    }
};

struct GoodCase {
    const char* why;
    Config config;
    std::vector<std::string> lines; // besides the packets' and flow files'
    const char* node;               // the stored copies' part of each destination's line
    const char* point;
};

TEST(CheckOutbound, TheNextRunsPacketsAndFlowFilesAreNamedAndNothingOnDiskChanges) {
    TALVEN_SKIP_ON_WINDOWS("its expectations are spelled in POSIX host paths");
    const GoodCase cases[] = {
        {"outbound only",
         outboundOnly(),
         {"  MESSAGE_DIR     default: none (optional with OUTBOUND_DIR: no stored copies)"},
         "",
         ""},
        // The first run stored 1.msg; no warning of an empty netmail directory beside it.
        {"outbound and stored copies",
         outboundOnly().add("MESSAGE_DIR", "C:\\NETMAIL"),
         {"  MESSAGE_DIR  C:\\NETMAIL\\ -> $/NETMAIL"},
         ", stored copy 2.msg",
         ", stored copy 3.msg"},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.why);
        OutboundDrive setup(c.config);
        const Sandbox& sandbox = setup.sandbox;
        const std::string outb = sandbox.drive / "outb";
        const auto before = treeState(sandbox.drive);

        const TalvenRun text = check(sandbox);
        const TalvenRun json = check(sandbox, true);

        EXPECT_EQ(treeState(sandbox.drive), before);
        EXPECT_EQ(text.exitStatus, 0);
        const std::vector<std::string> lines = outputLines(text.output);
        expectLines(lines,
                    {"  OUTBOUND_DIR C:\\outb -> " + outb,
                     "               directory, readable, writable (listed, packets, flow "
                     "files, busy flags and folders made in it): ok",
                     "  send D.ZIP, 300 bytes:",
                     "    to 2:250/1: packet " + hostPath(outb + "/00fa0001.hut") +
                         " (added to), flow file " + hostPath(outb + "/00fa0001.hlo") +
                         " (added to)" + c.node,
                     "    to 2:250/1.7: packet " + hostPath(outb + "/00fa0001.pnt/00000007.hut") +
                         " (new), flow file " + hostPath(outb + "/00fa0001.pnt/00000007.hlo") +
                         " (new)" + c.point + "; a run would create the folder " +
                         hostPath(outb + "/00fa0001.pnt"),
                     "  pass over B.ZIP, 100 bytes: already in the log with that size",
                     "Warnings:", "  none"});
        for (std::string line : c.lines) {
            if (const std::size_t at = line.find('$'); at != std::string::npos)
                line.replace(at, 1, sandbox.drive.path());
            expectLines(lines, {line});
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), kReachesItsEnd);

        EXPECT_EQ(json.exitStatus, 0);
        EXPECT_TRUE(isOneJsonObject(json.output)) << json.output;
        for (const std::string& field : {
                 "{\"setting\":\"OUTBOUND_DIR\",\"path\":\"C:\\\\outb\",\"host_path\":\"" + outb +
                     "\",\"exists\":true,\"type\":\"directory\"",
                 "\"outbound\":[{\"destination\":\"2:250/1\",\"packet\":\"" + outb +
                     "/00fa0001.hut\",\"packet_exists\":true,\"flow\":\"" + outb +
                     "/00fa0001.hlo\",\"flow_exists\":true,\"new_folders\":[]},"
                     "{\"destination\":\"2:250/1.7\",\"packet\":\"" +
                     outb + "/00fa0001.pnt/00000007.hut\",\"packet_exists\":false,",
                 "\"new_folders\":[\"" + outb + "/00fa0001.pnt\"]}]}",
                 std::string("\"warnings\":[],\"fatal\":null,\"status\":0}"),
             }) {
            EXPECT_NE(json.output.find(field), std::string::npos) << field;
        }

        // The run then writes where the check said.
        ASSERT_EQ(sandbox.run().exitStatus, 0);
        EXPECT_TRUE(fs::is_regular_file(outb + "/00fa0001.pnt/00000007.hut"));
        EXPECT_TRUE(fs::is_regular_file(outb + "/00fa0001.pnt/00000007.hlo"));
        EXPECT_NE(sandbox.drive.read("outb/00fa0001.hlo").find("D.ZIP"), std::string::npos);
    }
}

struct FatalCase {
    const char* why;
    std::function<void(Sandbox&, Config&)> change;
    // The line both end with ($ for the drive's host path), checked besides being the same.
    std::string line;
};

// The check ends with status 1 and the very line the run then prints.
TEST(CheckOutbound, AnOutboundARunWouldStopAtGivesTheRunsOwnLine) {
    TALVEN_SKIP_ON_WINDOWS("its expectations are spelled in POSIX host paths");
    const FatalCase cases[] = {
        {"OUTBOUND_DIR missing", [](Sandbox& s, Config&) { fs::remove(s.drive / "outb"); },
         "Error reading configuration file (OUTBOUND_DIR not found)"},
        {"a damaged packet",
         [](Sandbox& s, Config&) { s.drive.write("outb/00fa0001.hut", std::string(70, 'x')); },
         "Damaged packet $/outb/00fa0001.hut left alone"},
        {"a point folder's name taken by a file",
         [](Sandbox& s, Config& c) {
             c.set("TO_ADDRESS", "2:250/1.7");
             s.drive.write("outb/00FA0001.PNT", "");
         },
         "Error writing outbound. Check the OUTBOUND_DIR entry in the configuration file."},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        sandbox.makeFile("OUT/B.ZIP", 1);
        Config config = outboundOnly();
        c.change(sandbox, config);
        sandbox.writeConfig(config);
        const auto before = treeState(sandbox.drive);

        const TalvenRun text = check(sandbox);
        const TalvenRun json = check(sandbox, true);
        EXPECT_EQ(treeState(sandbox.drive), before);
        const TalvenRun run = sandbox.run();

        std::string line = c.line;
        if (const std::size_t at = line.find('$'); at != std::string::npos)
            line.replace(at, 1, sandbox.drive.path());
        const std::vector<std::string> runLines = linesAfterBanner(run.output);
        ASSERT_FALSE(runLines.empty());
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(runLines.back(), line);
        const std::vector<std::string> lines = outputLines(text.output);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(text.exitStatus, 1);
        EXPECT_EQ(lines[lines.size() - 2], kEndsWith);
        EXPECT_EQ(lines.back(), line);
        EXPECT_EQ(json.exitStatus, 1);
        EXPECT_NE(json.output.find("\"status\":1}"), std::string::npos) << json.output;
    }
}

// The seconds a line that begins with `start` gives as an age, which a flag just written
// shows as 0 or 1: "" when no line begins so.
std::string ageOnLine(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines) {
        if (line.rfind(start, 0) != 0)
            continue;
        const std::string age =
            line.substr(start.size(), line.find(' ', start.size()) - start.size());
        EXPECT_LE(std::stoi(age), 5) << line;
        return age;
    }
    return "";
}

struct WarningCase {
    const char* why;
    // Prepares the sandbox; what it returns is held while the check runs.
    std::function<std::shared_ptr<void>(Sandbox&)> prepare;
    std::string warning; // $ for the drive's host path, # for the flag's number, @ its age
};

// Half a unit past the age that is printed: time(2) may run a little behind the clock that
// stamps files.
// The flag names a process that runs (the test's own) unless `holder` says otherwise.
void flagAged(const Sandbox& sandbox, const std::string& relative, std::chrono::seconds age,
              pid_t holder = getpid()) {
    sandbox.drive.write(relative, std::to_string(holder) + "\n");
    fs::last_write_time(sandbox.drive / relative, fs::file_time_type::clock::now() - age);
}

TEST(CheckOutbound, BusyFlagsAndTheRunLockAreWarnedOfAndStillEndWithStatusZero) {
    TALVEN_SKIP_ON_WINDOWS("its expectations are spelled in POSIX host paths");
    const WarningCase cases[] = {
        {"a busy flag of a process that runs",
         [](Sandbox& s) {
             flagAged(s, "outb/00fa0001.bsy", std::chrono::seconds(0));
             return std::shared_ptr<void>();
         },
         "  Busy flag $/outb/00fa0001.bsy for 2:250/1 is @ seconds old: a run would wait for "
         "it (60 seconds at most, TALVEN_LOCK_WAIT), then end with \"Outbound busy for "
         "2:250/1. Aborting...\" while it stays"},
#ifndef _WIN32 // a sleeping child is a POSIX program here
        {"a busy flag two minutes old naming a process started after it",
         [](Sandbox& s) {
             auto younger = std::make_shared<SleepingChild>();
             flagAged(s, "outb/00fa0001.bsy", std::chrono::seconds(2 * 60 + 30), younger->pid());
             return std::shared_ptr<void>(younger);
         },
         "  Busy flag $/outb/00fa0001.bsy for 2:250/1 is 2 minutes old: a run would remove it "
         "as stale (its process # is gone; that number is another process's now) and go on"},
#endif
        {"another run holds the outbound",
         [](Sandbox& s) {
             auto holder = std::make_shared<UniqueFd>(holdDirectoryLock(s.drive / "outb"));
             EXPECT_TRUE(holder->valid());
             return std::shared_ptr<void>(holder);
         },
         "  OUTBOUND_DIR is locked by another run now: a run would wait for it "
         "(TALVEN_LOCK_WAIT seconds at most)"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.writeConfig(outboundOnly());
        const std::shared_ptr<void> held = c.prepare(sandbox);
        const auto before = treeState(sandbox.drive);

        const TalvenRun text = check(sandbox);
        const TalvenRun json = check(sandbox, true);

        EXPECT_EQ(treeState(sandbox.drive), before);
        std::string warning = c.warning;
        if (const std::size_t at = warning.find('$'); at != std::string::npos)
            warning.replace(at, 1, sandbox.drive.path());
        if (const std::size_t at = warning.find('#'); at != std::string::npos) {
            const std::string flag = sandbox.drive.read("outb/00fa0001.bsy");
            warning.replace(at, 1, flag.substr(0, flag.find('\n')));
        }
        EXPECT_EQ(text.exitStatus, 0);
        const std::vector<std::string> lines = outputLines(text.output);
        if (const std::size_t at = warning.find('@'); at != std::string::npos)
            warning.replace(at, 1, ageOnLine(lines, warning.substr(0, at)));
        expectLines(lines, {warning});
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), kReachesItsEnd);
        EXPECT_EQ(json.exitStatus, 0);
        EXPECT_TRUE(isOneJsonObject(json.output)) << json.output;
        EXPECT_NE(json.output.find("\"text\":\"" + warning.substr(2, 20)), std::string::npos)
            << json.output;
    }
}

} // namespace
