// talven writing straight into node A's outbound, with no tosser on A: `binkd -p` on A calls
// each destination's `binkd -s` on 127.0.0.1 (or, for Hold, the destination polls A), the
// destination's inbound holds the packet and every file byte-identical, and `crashmail TOSS`
// there imports the message naming the files. Cases: Crash, Hold, two destinations, a point,
// another zone, a busy flag held during a run, and a second run that sends only its new file.
// And a hatch into a file echo: each downlink receives every file and its TIC, whose CRC and
// size match what arrived, and A's outbound keeps no TIC once sent.
// Skips itself where binkd or crashmail is not installed.
#include "fido/attributes.h"
#include "fido/crc32.h"
#include "fido/fido_message.h"
#include "fido/tic_reader.h"
#include "peer/binkd_node.h"
#include "peer/crashmail_peer.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using peer::BinkdNode;
using peer::BinkdNodeSetup;
using peer::BinkdServer;
using peer::CrashmailSite;

namespace {

constexpr const char* kNodeA = "2:250/100";
constexpr const char* kPassword = "Outb7pw";

using Names = std::set<std::string>;

// The files directly in a directory: its packets (extension ".pkt"), or all the others.
Names filesIn(const std::string& dir, const std::string& extension = "") {
    Names names;
    for (const std::string& name : peer::regularFilesIn(dir)) {
        const bool packet = fs::path(name).extension() == ".pkt";
        if (extension.empty() ? !packet : packet)
            names.insert(name);
    }
    return names;
}

// One destination: its crashmail site (for TOSS), its binkd node and, when it answers calls,
// its server.
struct Destination {
    std::string address;
    CrashmailSite site;
    std::unique_ptr<BinkdNode> node;
    std::unique_ptr<BinkdServer> server;
    Names seenNetmail;

    explicit Destination(const std::string& aka) : address(aka), site(aka) {}
};

class OutboundBinkd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (peer::binkdProgram().empty())
            GTEST_SKIP() << "binkd is not installed (Debian package binkd; looked in PATH, "
                            "/usr/sbin and /sbin)";
        if (!peer::onPath("crashmail"))
            GTEST_SKIP() << "crashmail is not installed (Debian package crashmail); the far "
                            "node tosses with it";
        robot_.makeDir("out");
        robot_.makeDir("outb");
        robot_.write("talven.msg", "New files for you.\r\n");
    }

    // Destinations that answer A's calls (Crash, Normal) or that poll A (Hold).
    void connect(const std::vector<std::string>& addresses, bool destinationsPoll) {
        const int portA = destinationsPoll ? peer::freeLocalPort() : 0;
        std::vector<std::pair<std::string, int>> links;
        for (const std::string& address : addresses) {
            auto destination = std::make_unique<Destination>(address);
            const int port = destinationsPoll ? 0 : peer::freeLocalPort();
            destination->node = std::make_unique<BinkdNode>(BinkdNodeSetup{
                destination->site.dir() / "binkd", address, destination->site.outbound(),
                destination->site.inbound(), port, kNodeA, portA, kPassword});
            links.emplace_back(address, port);
            destinations_.push_back(std::move(destination));
        }
        const auto first = links.front();
        links.erase(links.begin());
        nodeA_ = std::make_unique<BinkdNode>(
            BinkdNodeSetup{robot_ / "binkd", kNodeA, robot_ / "outb", robot_ / "inbound", portA,
                           first.first, first.second, kPassword},
            links);
        if (destinationsPoll) {
            serverA_ = std::make_unique<BinkdServer>(*nodeA_);
            ASSERT_TRUE(serverA_->ready()) << serverA_->problem();
            return;
        }
        for (const auto& destination : destinations_) {
            destination->server = std::make_unique<BinkdServer>(*destination->node);
            ASSERT_TRUE(destination->server->ready()) << destination->server->problem();
        }
    }

    void writeRobot(const std::string& priority) const {
        std::ostringstream config;
        config << "LOG_FILE       = " << (robot_ / "talven.log") << "\n"
               << "SCAN_DIR       = " << (robot_ / "out/") << "\n"
               << "FROM_ADDRESS   = " << kNodeA << "\n"
               << "FROM_USER_NAME = File Robot\n";
        for (const auto& destination : destinations_)
            config << "TO_ADDRESS     = " << destination->address << "\n"
                   << "TO_USER_NAME   = Sysop\n";
        config << "PRIORITY       = " << priority << "\n"
               << "LETTER_FILE    = " << (robot_ / "talven.msg") << "\n"
               << "OUTBOUND_DIR   = " << (robot_ / "outb") << "\n"
               << moreConfig_;
        robot_.write("talven.cnf", config.str());
    }

    void addFile(const std::string& name) const {
        robot_.write("out/" + name, peer::distinctContent(name));
    }

    ChildResult runRobot(const std::string& lockWait = "60") const {
        ChildSpec talven;
        talven.program = TALVEN_BINARY;
        talven.arguments = {robot_ / "talven.cnf"};
        talven.workingDirectory = robot_.path();
        talven.unsetEnvironment = {"TALVEN_DRIVE_*"};
        talven.setEnvironment = {{"TALVEN_LOCK_WAIT", lockWait}};
        talven.mergeStderr = true;
        return runChild(talven);
    }

    // A's outbound goes out: A calls, or each destination polls A.
    void transfer(bool destinationsPoll) const {
        if (!destinationsPoll) {
            const peer::RunResult call = nodeA_->call();
            ASSERT_EQ(call.exitCode, 0) << call.output << nodeA_->log();
            return;
        }
        for (const auto& destination : destinations_) {
            const peer::RunResult poll = destination->node->poll(kNodeA);
            ASSERT_EQ(poll.exitCode, 0) << poll.output << destination->node->log();
        }
    }

    // Each destination's inbound holds exactly these files, byte-identical, and a packet;
    // TOSS imports one new file attach from A naming them.
    void expectDelivered(const Names& names) {
        for (const auto& destination : destinations_) {
            SCOPED_TRACE(destination->address);
            const std::string inbound = destination->site.inbound();
            EXPECT_EQ(filesIn(inbound), names) << nodeA_->log();
            for (const std::string& name : names)
                EXPECT_TRUE(peer::readFile(inbound + "/" + name) == peer::distinctContent(name))
                    << name;
            EXPECT_EQ(filesIn(inbound, ".pkt").size(), 1u) << nodeA_->log();
            EXPECT_TRUE(filesIn(destination->node->nonsecureInbound()).empty());
            const peer::RunResult toss = destination->site.run("TOSS");
            ASSERT_EQ(toss.exitCode, 0) << toss.output;
            EXPECT_EQ(newSubjectWords(*destination), names);
            for (const std::string& name : names)
                fs::remove(inbound + "/" + name);
        }
    }

    Names newSubjectWords(Destination& destination) const {
        Names words;
        const std::string netmail = destination.site.netmail();
        for (const std::string& name : filesIn(netmail)) {
            if (!destination.seenNetmail.insert(name).second)
                continue;
            FidoMessage message;
            message.readStored((netmail + "/" + name).c_str());
            EXPECT_EQ(message.getError(), fido::kNoError) << name;
            EXPECT_NE(message.getAttribute() & fido::attribute::kFileAttached, 0) << name;
            EXPECT_EQ(message.getOrigNode(), 100) << name;
            const Names subject = peer::wordsOf(message.getSubject());
            words.insert(subject.begin(), subject.end());
        }
        return words;
    }

    void deliverAndCheck(const std::string& priority, const Names& names) {
        writeRobot(priority);
        for (const std::string& name : names)
            addFile(name);
        const ChildResult run = runRobot();
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        const bool poll = priority == "HOLD";
        ASSERT_NO_FATAL_FAILURE(transfer(poll));
        expectDelivered(names);
    }

    // Hatches `names` into the file echo NODEDIFF (a long name under its 8.3 alias) and sends
    // them; each destination's inbound holds each file byte-identical and its TIC, whose Crc
    // and Size match what arrived and whose Path and Seenby name A; A's outbound keeps no TIC
    // and no alias, the watched directory the files.
    void hatchAndCheck(const Names& names) {
        moreConfig_ = "FILE_AREA      = NODEDIFF\nLONG_NAMES     = Yes\n";
        writeRobot("CRASH");
        for (const std::string& name : names)
            addFile(name);
        const ChildResult run = runRobot();
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        ASSERT_NO_FATAL_FAILURE(transfer(false));
        for (const auto& destination : destinations_) {
            SCOPED_TRACE(destination->address);
            const std::string inbound = destination->site.inbound();
            Names arrived;
            Names ticFiles;
            for (const std::string& name : filesIn(inbound))
                (fs::path(name).extension() == ".tic" ? ticFiles : arrived).insert(name);
            ASSERT_EQ(ticFiles.size(), names.size()) << nodeA_->log();
            Names described; // by the names the TICs give them in the watched directory
            Names travelled; // by the names they travel under
            for (const std::string& ticName : ticFiles) {
                const fido::TicReading reading =
                    fido::readTic(peer::readFile(inbound + "/" + ticName));
                const fido::TicFile& tic = reading.tic;
                EXPECT_FALSE(reading.damaged()) << ticName;
                const std::string& name = tic.longFile.empty() ? tic.file : tic.longFile;
                ASSERT_EQ(names.count(name), 1U) << name;
                described.insert(name);
                travelled.insert(tic.file);
                const std::string bytes = peer::readFile(inbound + "/" + tic.file);
                EXPECT_TRUE(bytes == peer::distinctContent(name)) << tic.file;
                fido::Crc32 crc;
                crc.add(bytes.data(), bytes.size());
                EXPECT_EQ(tic.crc, crc.value()) << tic.file;
                EXPECT_EQ(tic.size, static_cast<std::int64_t>(bytes.size()));
                EXPECT_EQ(tic.to, destination->address);
                ASSERT_EQ(tic.path.size(), 1U);
                EXPECT_EQ(tic.path[0].address, kNodeA);
                EXPECT_NE(std::find(tic.seenBy.begin(), tic.seenBy.end(), kNodeA),
                          tic.seenBy.end());
                fs::remove(inbound + "/" + ticName);
            }
            EXPECT_EQ(described, names);
            EXPECT_EQ(arrived, travelled) << nodeA_->log();
            for (const std::string& name : travelled)
                fs::remove(inbound + "/" + name);
        }
        for (const auto& entry : fs::recursive_directory_iterator(robot_ / "outb")) {
            EXPECT_NE(entry.path().extension(), ".tic") << entry.path() << " was sent";
            EXPECT_NE(entry.path().parent_path().extension(), ".alias")
                << entry.path() << " was sent";
        }
        for (const std::string& name : names)
            EXPECT_TRUE(fs::exists(robot_ / ("out/" + name))) << name;
    }

    // Ended in the reverse order of declaration: servers first, while their folders exist.
    std::string moreConfig_; // lines at the end of talven.cnf
    TempDir robot_;
    std::vector<std::unique_ptr<Destination>> destinations_;
    std::unique_ptr<BinkdNode> nodeA_;
    std::unique_ptr<BinkdServer> serverA_;

  public:
    void TearDown() override {
        serverA_.reset();
        for (auto& destination : destinations_)
            destination->server.reset();
    }
};

TEST_F(OutboundBinkd, CrashAndASecondRunSendsOnlyItsNewFile) {
    ASSERT_NO_FATAL_FAILURE(connect({"2:250/1"}, false));
    ASSERT_NO_FATAL_FAILURE(deliverAndCheck("CRASH", {"b.zip", "C.ZIP"}));
    ASSERT_NO_FATAL_FAILURE(deliverAndCheck("CRASH", {"d.zip"}));
}

TEST_F(OutboundBinkd, AHatchReachesEveryDownlinkWithItsTicAndASecondOnlyTheNewFile) {
    ASSERT_NO_FATAL_FAILURE(connect({"2:250/1", "2:250/2"}, false));
    ASSERT_NO_FATAL_FAILURE(hatchAndCheck({"nodediff.023", "NEWS.TXT", "a-long-nodelist.zip"}));
    ASSERT_NO_FATAL_FAILURE(hatchAndCheck({"nodediff.024"}));
}

TEST_F(OutboundBinkd, HoldWaitsUntilTheDestinationPolls) {
    ASSERT_NO_FATAL_FAILURE(connect({"2:250/1"}, true));
    ASSERT_NO_FATAL_FAILURE(deliverAndCheck("HOLD", {"b.zip", "C.ZIP"}));
}

TEST_F(OutboundBinkd, TwoDestinationsEachGetEveryFile) {
    ASSERT_NO_FATAL_FAILURE(connect({"2:250/1", "2:250/2"}, false));
    ASSERT_NO_FATAL_FAILURE(deliverAndCheck("CRASH", {"b.zip", "C.ZIP"}));
}

TEST_F(OutboundBinkd, APointDestination) {
    ASSERT_NO_FATAL_FAILURE(connect({"2:250/1.7"}, false));
    ASSERT_NO_FATAL_FAILURE(deliverAndCheck("CRASH", {"b.zip"}));
}

TEST_F(OutboundBinkd, ADestinationInAnotherZone) {
    ASSERT_NO_FATAL_FAILURE(connect({"3:10/2"}, false));
    ASSERT_NO_FATAL_FAILURE(deliverAndCheck("NORMAL", {"b.zip"}));
    EXPECT_TRUE(fs::is_directory(robot_ / "outb.003"));
}

// A flag held by binkd (or anyone) during the run: nothing is written for the node and
// nothing logged; once it is gone, the next run sends everything.
TEST_F(OutboundBinkd, ABusyFlagHeldDuringTheRunDefersEverything) {
    ASSERT_NO_FATAL_FAILURE(connect({"2:250/1"}, false));
    writeRobot("CRASH");
    addFile("b.zip");
    robot_.write("outb/00fa0001.bsy", "4242\n");
    const ChildResult busy = runRobot("0");
    EXPECT_EQ(busy.exitStatus, 1);
    EXPECT_NE(busy.output.find("Outbound busy for 2:250/1. Aborting..."), std::string::npos)
        << busy.output;
    EXPECT_FALSE(robot_.exists("outb/00fa0001.cut"));
    EXPECT_EQ(robot_.read("talven.log"), "");
    fs::remove(robot_ / "outb/00fa0001.bsy");
    ASSERT_NO_FATAL_FAILURE(deliverAndCheck("CRASH", {"b.zip"}));
}

} // namespace

// The announcement of a hatch travels through binkd to the uplink, whose crashmail tosses it
// into the echo: one message there lists every file, and nothing goes to its BAD area.
TEST_F(OutboundBinkd, AnAnnouncementIsTossedIntoTheEchoAtTheUplink) {
    ASSERT_NO_FATAL_FAILURE(connect({"2:250/1"}, false));
    Destination& uplink = *destinations_.front();
    const TempDir& site = uplink.site.dir();
    site.makeDir("newfiles");
    site.makeDir("bad");
    site.write("crashmail.prefs", peer::readFile(site / "crashmail.prefs") + "NODE " + kNodeA +
                                      " \"\" \"\"\n" + "AREA \"BAD\" 2:250/1 MSG \"" +
                                      (site / "bad") + "\"\n" + "AREA \"NEWFILES\" 2:250/1 MSG \"" +
                                      (site / "newfiles") + "\"\n" + "EXPORT " + kNodeA + "\n");
    moreConfig_ = "FILE_AREA      = NODEDIFF\nLONG_NAMES     = Yes\n"
                  "ANNOUNCE_AREA  = NEWFILES\nANNOUNCE_TO    = 2:250/1\n";
    writeRobot("CRASH");
    const Names names = {"nodediff.023", "NEWS.TXT", "a-long-nodelist.zip"};
    for (const std::string& name : names)
        addFile(name);
    const ChildResult run = runRobot();
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    ASSERT_NO_FATAL_FAILURE(transfer(false));
    EXPECT_EQ(filesIn(uplink.site.inbound(), ".pkt").size(), 1U) << nodeA_->log();
    const peer::RunResult toss = uplink.site.run("TOSS");
    ASSERT_EQ(toss.exitCode, 0) << toss.output;

    EXPECT_TRUE(filesIn(site / "bad").empty()) << peer::readFile(site / "crashmail.log");
    std::vector<std::string> texts;
    for (const std::string& name : filesIn(site / "newfiles")) {
        FidoMessage message;
        message.readStored((site / ("newfiles/" + name)).c_str());
        if (message.getError() != fido::kNoError || message.getText() == nullptr)
            continue;
        EXPECT_EQ(std::string(message.getSubject()), "NODEDIFF: 3 new files");
        EXPECT_EQ(std::string(message.getFromName()), "File Robot");
        EXPECT_EQ(std::string(message.getToName()), "All");
        texts.emplace_back(message.getText());
    }
    ASSERT_EQ(texts.size(), 1U) << peer::readFile(site / "crashmail.log");
    for (const std::string& name : names)
        EXPECT_NE(texts[0].find("  " + name), std::string::npos) << name << "\n" << texts[0];
    EXPECT_NE(texts[0].find(" * Origin: File Robot (2:250/100)"), std::string::npos) << texts[0];
}
