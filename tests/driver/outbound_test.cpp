// Runs that send into a BinkleyTerm-style outbound (OUTBOUND_DIR): the names of packets, flow
// files and folders for nodes, points, other zones and each flavour; the bytes of a new packet
// and of one added to; the flow lines; the stored copy beside it; and the runs that must leave
// a node alone: a damaged packet, a busy flag, a locked outbound.
#include "fido/attributes.h"
#include "fido/fido_message.h"
#include "fido/packet_header.h"
#include "fido/version.h"
#include "outbound_reading.h"
#include "sandbox.h"
#include "support/child_process.h"
#include "support/directory_lock_holder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kBusy = "Outbound busy for ";

Config outboundOnly() {
    return Config::typical().remove("MESSAGE_DIR").add("OUTBOUND_DIR", "C:\\outb");
}

// The regular files below the drive's outbound folders (outb and its zone siblings), relative.
std::vector<std::string> outboundTree(const Sandbox& sandbox) {
    std::vector<std::string> names;
    for (const auto& top : fs::directory_iterator(sandbox.drive.path())) {
        const std::string name = top.path().filename().string();
        if (name.rfind("outb", 0) != 0 && name.rfind("OUTB", 0) != 0)
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(top.path()))
            if (entry.is_regular_file())
                names.push_back(fs::relative(entry.path(), sandbox.drive.path()).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct Sandboxed : Sandbox {
    Sandboxed() {
        drive.makeDir("outb");
        makeFile("OUT/b.zip", 100);
        makeFile("OUT/C.ZIP", 200);
    }
};

struct NameCase {
    const char* to;
    const char* priority;
    const char* outboundZone; // null: none
    std::vector<std::string> files;
};

TEST(OutboundNames, NodesPointsZonesAndFlavours) {
    const NameCase cases[] = {
        {"2:250/1", "HOLD", nullptr, {"outb/00fa0001.hlo", "outb/00fa0001.hut"}},
        {"2:250/1", "CRASH", nullptr, {"outb/00fa0001.clo", "outb/00fa0001.cut"}},
        {"2:250/1", "NORMAL", nullptr, {"outb/00fa0001.flo", "outb/00fa0001.out"}},
        {"2:250/1", "Whatever", nullptr, {"outb/00fa0001.flo", "outb/00fa0001.out"}},
        {"250/1", "NORMAL", nullptr, {"outb/00fa0001.flo", "outb/00fa0001.out"}},
        {"2:65535/4660", "NORMAL", nullptr, {"outb/ffff1234.flo", "outb/ffff1234.out"}},
        {"2:250/1.7",
         "CRASH",
         nullptr,
         {"outb/00fa0001.pnt/00000007.clo", "outb/00fa0001.pnt/00000007.cut"}},
        {"250/1.4660",
         "HOLD",
         nullptr,
         {"outb/00fa0001.pnt/00001234.hlo", "outb/00fa0001.pnt/00001234.hut"}},
        {"3:10/2", "CRASH", nullptr, {"outb.003/000a0002.clo", "outb.003/000a0002.cut"}},
        {"125:10/2.1",
         "NORMAL",
         nullptr,
         {"outb.07d/000a0002.pnt/00000001.flo", "outb.07d/000a0002.pnt/00000001.out"}},
        // OUTBOUND_ZONE makes the outbound zone 3's: zone 2 gets a sibling.
        {"3:10/2", "NORMAL", "3", {"outb/000a0002.flo", "outb/000a0002.out"}},
        {"2:250/1", "NORMAL", "3", {"outb.002/00fa0001.flo", "outb.002/00fa0001.out"}},
        {"10/2", "NORMAL", "3", {"outb/000a0002.flo", "outb/000a0002.out"}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.to) + " " + c.priority);
        Sandboxed sandbox;
        Config config = outboundOnly().set("TO_ADDRESS", c.to).set("PRIORITY", c.priority);
        if (c.outboundZone != nullptr)
            config.add("OUTBOUND_ZONE", c.outboundZone);
        sandbox.writeConfig(config);
        const TalvenRun run = sandbox.run();
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_EQ(outboundTree(sandbox), c.files);
        EXPECT_EQ(sandbox.log(), logLine("b.zip", 100) + logLine("C.ZIP", 200));
        EXPECT_TRUE(sandbox.netmailFiles().empty());
    }
}

// talven-msg --outbound lists every packet and flow file a run wrote, zones of four hex
// digits and points included, in words and in JSON.
TEST(OutboundNames, TalvenMsgListsEveryFileARunWrote) {
    Sandboxed sandbox;
    sandbox.writeConfig(outboundOnly()
                            .set("TO_ADDRESS", "3:5/6")
                            .add("TO_ADDRESS", "4096:1/2")
                            .add("TO_ADDRESS", "65535:3/4")
                            .add("TO_ADDRESS", "2:250/1.7"));
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    const std::vector<std::string> written = outboundTree(sandbox);
    ASSERT_EQ(written.size(), 8U);
    EXPECT_NE(std::find(written.begin(), written.end(), "outb.1000/00010002.hut"), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), "outb.ffff/00030004.hlo"), written.end());

    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "--json" : "in words");
        TalvenInvocation invocation = sandbox.invocation(
            json ? std::vector<std::string>{"--json", "--outbound", sandbox.drive / "outb"}
                 : std::vector<std::string>{"--outbound", sandbox.drive / "outb"});
        invocation.program = invocation.argv0 = TALVEN_MSG_BINARY;
        const TalvenRun listing = runTalven(invocation);
        EXPECT_EQ(listing.exitStatus, 0) << listing.errors;
        for (const std::string& file : written) {
            const bool flow = file.compare(file.size() - 2, 2, "lo") == 0;
            if (json && !flow)
                continue; // a packet's messages are listed, not its path
            EXPECT_NE(listing.output.find(sandbox.drive / file), std::string::npos)
                << file << "\n"
                << listing.output;
        }
    }
}

// A name that stands in another case is the node's: it is added to, never doubled.
TEST(OutboundNames, AnExistingFileOrFolderOfAnotherCaseIsUsed) {
    Sandboxed sandbox;
    sandbox.writeConfig(outboundOnly().set("TO_ADDRESS", "3:250/1.7"));
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    fs::rename(sandbox.drive / "outb.003/00fa0001.pnt/00000007.hut",
               sandbox.drive / "outb.003/00fa0001.pnt/00000007.HUT");
    fs::rename(sandbox.drive / "outb.003/00fa0001.pnt", sandbox.drive / "outb.003/00FA0001.PNT");
    fs::rename(sandbox.drive / "outb.003", sandbox.drive / "OUTB.003");
    sandbox.makeFile("OUT/D.ZIP", 300);
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    EXPECT_EQ(outboundTree(sandbox),
              (std::vector<std::string>{"OUTB.003/00FA0001.PNT/00000007.HUT",
                                        "OUTB.003/00FA0001.PNT/00000007.hlo"}));
    EXPECT_EQ(readPacket(sandbox.drive / "OUTB.003/00FA0001.PNT/00000007.HUT").messages.size(), 2u);
}

TEST(OutboundPacket, ANewOneHasItsHeaderThePackedMessageAndTheClosingWord) {
    Sandboxed sandbox;
    sandbox.writeConfig(
        outboundOnly().set("TO_ADDRESS", "2:250/1.7").add("PACKET_PASSWORD", "Secret8x"));
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    const std::string path = sandbox.drive / "outb/00fa0001.pnt/00000007.hut";
    const PacketContents packet = readPacket(path);
    ASSERT_EQ(packet.messages.size(), 1u);
    EXPECT_TRUE(packet.closed);
    const PackedRecord& message = packet.messages[0];
    EXPECT_EQ(message.subject, "b.zip C.ZIP ");
    EXPECT_EQ(message.toName, "Sysop");
    EXPECT_EQ(message.attribute, fido::attribute::kPrivate | fido::attribute::kFileAttached |
                                     fido::attribute::kHoldForPickup);
    EXPECT_EQ(message.text, std::string("\1INTL 2:250/1 2:250/100\r\n\1TOPT 7\r\n"
                                        "\1PID " +
                                        std::string(fido::kProgramName) + "\r\n") +
                                Sandbox::kLetter);
    EXPECT_EQ(message.origNode, 100);
    EXPECT_EQ(message.destNode, 1);

    FidoMessage first(path.c_str());
    first.readPacked();
    const std::string bytes = sandbox.drive.read("outb/00fa0001.pnt/00000007.hut");
    EXPECT_EQ(bytes.substr(0, fido::kPacketHeaderSize),
              fido::packetHeader(FidoAddress(2, 250, 100, 0), FidoAddress(2, 250, 1, 7),
                                 FidoDate(first.getDateText()), "Secret8x"));
}

TEST(OutboundPacket, AnExistingOneGetsTheMessageInPlaceOfItsClosingWord) {
    Sandboxed sandbox;
    sandbox.writeConfig(outboundOnly());
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    const std::string before = sandbox.drive.read("outb/00fa0001.hut");
    sandbox.makeFile("OUT/D.ZIP", 300);
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    const std::string after = sandbox.drive.read("outb/00fa0001.hut");
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.substr(0, before.size() - 2), before.substr(0, before.size() - 2));
    const PacketContents packet = readPacket(sandbox.drive / "outb/00fa0001.hut");
    ASSERT_EQ(packet.messages.size(), 2u);
    EXPECT_TRUE(packet.closed);
    EXPECT_EQ(packet.messages[1].subject, "D.ZIP ");
}

// In the outbound an address without a zone is in the outbound's zone: the far side reads it
// so from the INTL line and the packet's header.
TEST(OutboundPacket, AddressesWithoutAZoneAreInTheOutboundsZone) {
    Sandboxed sandbox;
    sandbox.writeConfig(outboundOnly()
                            .set("FROM_ADDRESS", "250/100")
                            .set("TO_ADDRESS", "250/1")
                            .add("OUTBOUND_ZONE", "2"));
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    const PacketContents packet = readPacket(sandbox.drive / "outb/00fa0001.hut");
    ASSERT_EQ(packet.messages.size(), 1u);
    EXPECT_EQ(packet.messages[0].text.rfind("\1INTL 2:250/1 2:250/100\r\n", 0), 0u);
    const std::string header =
        sandbox.drive.read("outb/00fa0001.hut").substr(0, fido::kPacketHeaderSize);
    EXPECT_EQ(header.substr(46, 4), std::string("\2\0\2\0", 4));
}

// The mailer knows no drive letters and no case folding: each line is the host path of the
// file as found on disk, whatever case SCAN_DIR is written in.
TEST(OutboundFlowFile, NamesEachFileByItsHostPathAndAddsToALastLineWithoutItsEnd) {
    Sandboxed sandbox;
    sandbox.writeConfig(outboundOnly().set("SCAN_DIR", "c:\\out").set("PRIORITY", "CRASH"));
    sandbox.drive.write("outb/00fa0001.clo", "^/elsewhere/old.zip");
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    EXPECT_EQ(sandbox.drive.read("outb/00fa0001.clo"), "^/elsewhere/old.zip\r\n" +
                                                           (sandbox.drive / "OUT/b.zip") + "\r\n" +
                                                           (sandbox.drive / "OUT/C.ZIP") + "\r\n");
}

TEST(OutboundStoredCopy, IsMarkedSentWhileThePacketCarriesNoLocalOrSent) {
    Sandboxed sandbox;
    sandbox.writeConfig(outboundOnly().add("MESSAGE_DIR", "C:\\NETMAIL"));
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    ASSERT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
    const StoredMessage stored = sandbox.message("1.msg");
    EXPECT_EQ(stored.attribute, fido::attribute::kPrivate | fido::attribute::kFileAttached |
                                    fido::attribute::kLocal | fido::attribute::kHoldForPickup |
                                    fido::attribute::kSent);
    EXPECT_EQ(stored.subject, "C:\\OUT\\b.zip C:\\OUT\\C.ZIP ");
    const PacketContents packet = readPacket(sandbox.drive / "outb/00fa0001.hut");
    ASSERT_EQ(packet.messages.size(), 1u);
    EXPECT_EQ(packet.messages[0].attribute,
              stored.attribute & ~(fido::attribute::kLocal | fido::attribute::kSent));
}

struct SettingCase {
    const char* name;
    Config config;
    std::string line;
};

TEST(OutboundSettings, AreCheckedBeforeAnythingIsWritten) {
    const std::string error = "Error reading configuration file";
    const SettingCase cases[] = {
        {"neither directory", Config::typical().remove("MESSAGE_DIR"),
         error + " (MESSAGE_DIR mandatory)"},
        {"missing outbound", outboundOnly().set("OUTBOUND_DIR", "C:\\NOWHERE"),
         error + " (OUTBOUND_DIR not found)"},
        {"outbound is a file", outboundOnly().set("OUTBOUND_DIR", "C:\\OUT\\b.zip"),
         error + " (OUTBOUND_DIR not found)"},
        {"long password", outboundOnly().add("PACKET_PASSWORD", "NineChars"),
         error + " (PACKET_PASSWORD too long)"},
        {"zone word", outboundOnly().add("OUTBOUND_ZONE", "two"),
         error + " (OUTBOUND_ZONE is no zone number)"},
        {"zone 0", outboundOnly().add("OUTBOUND_ZONE", "0"),
         error + " (OUTBOUND_ZONE is no zone number)"},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sandboxed sandbox;
        sandbox.writeConfig(c.config);
        const TalvenRun run = sandbox.run();
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(linesAfterBanner(run.output), std::vector<std::string>{c.line});
        EXPECT_TRUE(outboundTree(sandbox).empty());
        EXPECT_EQ(sandbox.log(), "");
    }
}

// The first destination is written before the second is found damaged; it keeps its message
// (and gets it again next run), the damaged packet keeps every byte, the batch is not logged.
TEST(OutboundDamagedPacket, IsLeftAloneAndTheBatchIsNotLogged) {
    const std::string sound =
        fido::packetHeader(FidoAddress(2, 250, 5, 0), FidoAddress(2, 250, 1, 0),
                           FidoDate(2026, 1, 1, 0, 0, 0), "") +
        fido::packetEnd();
    for (const std::string& damaged :
         {sound.substr(0, fido::kPacketHeaderSize), std::string(60, 'x'),
          sound.substr(0, fido::kPacketHeaderSize) + std::string("\2\0abc", 5) +
              fido::packetEnd()}) {
        Sandboxed sandbox;
        sandbox.writeConfig(outboundOnly()
                                .set("TO_ADDRESS", "2:250/2")
                                .add("TO_ADDRESS", "2:250/1")
                                .add("MESSAGE_DIR", "C:\\NETMAIL"));
        sandbox.drive.write("outb/00fa0001.hut", damaged);
        const TalvenRun run = sandbox.run();
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(linesAfterBanner(run.output),
                  std::vector<std::string>{"Damaged packet " +
                                           (sandbox.drive / "outb/00fa0001.hut") + " left alone"});
        EXPECT_EQ(sandbox.drive.read("outb/00fa0001.hut"), damaged);
        EXPECT_EQ(outboundTree(sandbox),
                  (std::vector<std::string>{"outb/00fa0001.hut", "outb/00fa0002.hlo",
                                            "outb/00fa0002.hut"}));
        EXPECT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
        EXPECT_EQ(sandbox.log(), "");
    }
}

TEST(OutboundBusyFlag, HeldByAnotherEndsTheRunAndTheNodeIsUntouched) {
    struct Case {
        const char* to;
        const char* flag;
        const char* address;
    };
    for (const Case& c : {Case{"2:250/1", "outb/00fa0001.bsy", "2:250/1"},
                          Case{"250/1.7", "outb/00fa0001.pnt/00000007.bsy", "2:250/1.7"},
                          Case{"3:250/1", "outb.003/00FA0001.BSY", "3:250/1"}}) {
        SCOPED_TRACE(c.to);
        Sandboxed sandbox;
        sandbox.writeConfig(outboundOnly().set("TO_ADDRESS", c.to));
        sandbox.drive.write(c.flag, "123\n");
        TalvenInvocation invocation = sandbox.invocation();
        invocation.environment.push_back({"TALVEN_LOCK_WAIT", "0"});
        const TalvenRun run = runTalven(invocation);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(linesAfterBanner(run.output),
                  std::vector<std::string>{kBusy + c.address + ". Aborting..."});
        EXPECT_EQ(outboundTree(sandbox), std::vector<std::string>{c.flag});
        EXPECT_EQ(sandbox.log(), "");
    }
}

// True once the process sleeps in a pause of its wait for a busy flag (the only pause a run
// makes when no run lock is held elsewhere); false when /proc cannot tell.
bool waitUntilPausing(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
    for (;;) {
        std::ifstream in(path);
        std::string first;
        if (!(in >> first))
            return false;
        // "running" while it is on a processor; otherwise the number of its system call.
        if (first != "running") {
            const long number = std::strtol(first.c_str(), nullptr, 10);
            if (number == SYS_nanosleep || number == SYS_clock_nanosleep)
                return true;
        }
        sched_yield();
    }
}

// What the flag's holder leaves in another case while the run waits is the node's: the run
// looks for its names once the flag is its own, and adds to them.
TEST(OutboundBusyFlag, WhatItsHolderLeftInAnotherCaseIsAddedToNotDoubled) {
    Sandboxed sandbox;
    sandbox.writeConfig(outboundOnly());
    sandbox.drive.write("outb/00fa0001.bsy", "123\n");
    StartedTalven started = startTalven(sandbox.invocation());
    if (!waitUntilPausing(started.pid()))
        GTEST_SKIP() << "/proc does not show the run's system calls here";
    sandbox.drive.write("outb/00FA0001.HUT",
                        fido::packetHeader(FidoAddress(2, 250, 5, 0), FidoAddress(2, 250, 1, 0),
                                           FidoDate(2026, 1, 1, 0, 0, 0), "") +
                            fido::packetEnd());
    sandbox.drive.write("outb/00FA0001.HLO", "/elsewhere/old.zip\r\n");
    fs::remove(sandbox.drive / "outb/00fa0001.bsy");
    const TalvenRun run = finishTalven(std::move(started));
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(outboundTree(sandbox),
              (std::vector<std::string>{"outb/00FA0001.HLO", "outb/00FA0001.HUT"}));
    EXPECT_EQ(readPacket(sandbox.drive / "outb/00FA0001.HUT").messages.size(), 1u);
    EXPECT_EQ(flowLines(sandbox.drive.read("outb/00FA0001.HLO")).size(), 3u);
}

// A flag a day old, or one that names a process started after the flag was written (its
// number has come back to another process since its maker died), is a crash's leftover.
TEST(OutboundBusyFlag, AStaleOneIsRemovedWithAWarning) {
    const struct Case {
        const char* what;
        std::chrono::seconds age;
        bool namesAYoungerProcess;
    } cases[] = {
        {"a day old", std::chrono::hours(25), false},
        {"two minutes old, naming a process started just before the run", std::chrono::minutes(2),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandboxed sandbox;
        sandbox.writeConfig(outboundOnly());
        std::optional<SleepingChild> younger;
        std::string holder = "123";
        if (c.namesAYoungerProcess)
            holder = std::to_string(younger.emplace().pid());
        sandbox.drive.write("outb/00fa0001.bsy", holder + "\n");
        fs::last_write_time(sandbox.drive / "outb/00fa0001.bsy",
                            fs::file_time_type::clock::now() - c.age);
        const TalvenRun run = sandbox.run();
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_EQ(linesAfterBanner(run.output),
                  std::vector<std::string>{"Removed stale busy flag " +
                                           (sandbox.drive / "outb/00fa0001.bsy")});
        EXPECT_EQ(outboundTree(sandbox),
                  (std::vector<std::string>{"outb/00fa0001.hlo", "outb/00fa0001.hut"}));
    }
}

// Without MESSAGE_DIR two runs share the outbound, and take their turns on it.
TEST(OutboundRunLock, IsTakenOnTheOutboundWithoutAMessageDirectory) {
    Sandboxed sandbox;
    sandbox.writeConfig(outboundOnly());
    UniqueFd holder = holdDirectoryLock(sandbox.drive / "outb");
    ASSERT_TRUE(holder.valid());
    TalvenInvocation invocation = sandbox.invocation();
    invocation.environment.push_back({"TALVEN_LOCK_WAIT", "0"});
    const TalvenRun run = runTalven(invocation);
    holder.reset();
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(linesAfterBanner(run.output),
              std::vector<std::string>{"Another run holds OUTBOUND_DIR. Aborting..."});
    EXPECT_TRUE(outboundTree(sandbox).empty());
}

TEST(OutboundFault, AnOutboundThatTakesNoFileEndsTheRunUnlogged) {
    if (!fileModesBindRuns())
        GTEST_SKIP() << "file modes do not bind a run here";
    Sandboxed sandbox;
    sandbox.writeConfig(outboundOnly());
    fs::permissions(sandbox.drive / "outb", fs::perms(0555));
    TalvenInvocation invocation = sandbox.invocation();
    invocation.fileModesBind = true;
    const TalvenRun run = runTalven(invocation);
    fs::permissions(sandbox.drive / "outb", fs::perms(0755));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(linesAfterBanner(run.output),
              std::vector<std::string>{"Error writing outbound. Check the OUTBOUND_DIR entry in "
                                       "the configuration file."});
    EXPECT_TRUE(outboundTree(sandbox).empty());
    EXPECT_EQ(sandbox.log(), "");
}

// A file-size limit that the new packet fits and the grown flow file does not: the node gets
// neither, so the far side is never sent a message whose files are not on their way.
TEST(OutboundFault, AFlowFileThatCannotBeWrittenKeepsThePacketOutToo) {
    Sandboxed sandbox;
    sandbox.writeConfig(outboundOnly());
    const std::string oldLines = std::string(6000, '!') + "\r\n";
    sandbox.drive.write("outb/00fa0001.hlo", oldLines);
    TalvenInvocation invocation = sandbox.invocation();
    invocation.fileSizeLimit = 4096;
    const TalvenRun run = runTalven(invocation);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(linesAfterBanner(run.output),
              std::vector<std::string>{"Error writing outbound. Check the OUTBOUND_DIR entry in "
                                       "the configuration file."});
    EXPECT_EQ(outboundTree(sandbox), std::vector<std::string>{"outb/00fa0001.hlo"});
    EXPECT_EQ(sandbox.drive.read("outb/00fa0001.hlo"), oldLines);
    EXPECT_EQ(sandbox.log(), "");
}

// Whoever can write into the outbound can plant a link, a FIFO or a directory under a node's
// packet, flow file or busy flag name. The run never reads, writes or follows it: it ends with
// one line, the link's target keeps its bytes, the batch is not logged.
TEST(OutboundPlantedName, IsNeverFollowedReadOrWritten) {
    const char* const names[] = {"outb/00fa0001.hut", "outb/00fa0001.hlo", "outb/00fa0001.bsy"};
    const struct Plant {
        const char* what;
        void (*make)(const Sandbox&, const std::string&);
    } plants[] = {
        {"a link to a private file",
         [](const Sandbox& s, const std::string& at) {
             fs::create_symlink(s.drive / "secret", s.drive / at);
         }},
        {"a dangling link",
         [](const Sandbox& s, const std::string& at) {
             fs::create_symlink(s.drive / "nowhere", s.drive / at);
         }},
        {"a FIFO",
         [](const Sandbox& s, const std::string& at) {
             ASSERT_EQ(mkfifo((s.drive / at).c_str(), 0600), 0);
         }},
        {"a directory", [](const Sandbox& s, const std::string& at) { s.drive.makeDir(at); }},
    };
    for (const char* name : names) {
        for (const Plant& plant : plants) {
            SCOPED_TRACE(std::string(plant.what) + " at " + name);
            Sandboxed sandbox;
            sandbox.writeConfig(outboundOnly());
            sandbox.drive.write("secret", "private bytes\n");
            fs::permissions(sandbox.drive / "secret", fs::perms(0600));
            plant.make(sandbox, name);
            TalvenInvocation invocation = sandbox.invocation();
            invocation.environment.push_back({"TALVEN_LOCK_WAIT", "0"});
            const TalvenRun run = runTalven(invocation);
            EXPECT_EQ(run.exitStatus, 1);
            EXPECT_EQ(linesAfterBanner(run.output),
                      std::vector<std::string>{"Outbound file " + (sandbox.drive / name) +
                                               " is not a regular file. Aborting..."});
            EXPECT_EQ(sandbox.drive.read("secret"), "private bytes\n");
            EXPECT_FALSE(sandbox.drive.exists("nowhere"));
            EXPECT_TRUE(fs::exists(fs::symlink_status(sandbox.drive / name)));
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(sandbox.drive / name)));
            EXPECT_EQ(sandbox.log(), "");
        }
    }
}

// A packet a killed run left with a message's tail after its closing word (which no tosser
// reads) is added to at its closing word, the tail gone; a flow file's last line without its
// end (an editor's) keeps its line and gets the end.
TEST(OutboundPacket, BytesAfterTheClosingWordAreReplacedByTheNewMessage) {
    Sandboxed sandbox;
    sandbox.writeConfig(outboundOnly());
    const std::string sound =
        fido::packetHeader(FidoAddress(2, 250, 100, 0), FidoAddress(2, 250, 1, 0),
                           FidoDate(2026, 1, 1, 0, 0, 0), "") +
        fido::packetEnd();
    sandbox.drive.write("outb/00fa0001.hut", sound + std::string(300, 'x'));
    const TalvenRun run = sandbox.run();
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    const PacketContents packet = readPacket(sandbox.drive / "outb/00fa0001.hut");
    EXPECT_TRUE(packet.closed);
    ASSERT_EQ(packet.messages.size(), 1u);
    EXPECT_EQ(packet.messages[0].subject, "b.zip C.ZIP ");
}

} // namespace
