// The whole mail chain of two Linux nodes, every program run for real: talven on node A
// writes file-attach netmail into the netmail area of A's crashmail, `crashmail SCAN` packs
// it into A's outbound, `binkd -p` on A delivers packet and files in a secure session to
// node B's `binkd -s` on 127.0.0.1, and `crashmail TOSS` on B imports the message. Files
// named in lower and in upper case must arrive byte-identical and be named in the tossed
// subject, and a later run must send a new file and only that one. Skips itself where
// crashmail or binkd is not installed.
#include "fido/attributes.h"
#include "fido/fido_message.h"
#include "peer/binkd_node.h"
#include "peer/crashmail_peer.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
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
constexpr const char* kNodeB = "2:250/1";
constexpr const char* kSessionPassword = "Chain7pw";

using Names = std::set<std::string>;

// The lines of a log that hold `text`, for failure messages.
std::string linesWith(const std::string& log, const std::string& text) {
    std::istringstream in(log);
    std::string found;
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos)
            found += line + "\n";
    return found;
}

class MailChainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!peer::onPath("crashmail"))
            GTEST_SKIP() << "crashmail is not installed (Debian package crashmail); the mail "
                            "chain needs it on both nodes";
        if (peer::binkdProgram().empty())
            GTEST_SKIP() << "binkd is not installed (Debian package binkd; looked in PATH, "
                            "/usr/sbin and /sbin); the mail chain needs it on both nodes";
        writeRobot();
        const int portB = peer::freeLocalPort();
        nodeA_ = std::make_unique<BinkdNode>(BinkdNodeSetup{siteA_.dir() / "binkd", kNodeA,
                                                            siteA_.outbound(), siteA_.inbound(), 0,
                                                            kNodeB, portB, kSessionPassword});
        nodeB_ = std::make_unique<BinkdNode>(BinkdNodeSetup{siteB_.dir() / "binkd", kNodeB,
                                                            siteB_.outbound(), siteB_.inbound(),
                                                            portB, kNodeA, 0, kSessionPassword});
        server_ = std::make_unique<BinkdServer>(*nodeB_);
        ASSERT_TRUE(server_->ready()) << server_->problem();
    }

    // talven's side of node A: the watched directory, the letter, and a configuration that
    // names host paths only. crashmail never exports 1.msg, so the netmail area keeps one.
    void writeRobot() const {
        robot_.makeDir("out");
        robot_.write("talven.msg", "New files for you.\r\n");
        std::ostringstream config;
        config << "LOG_FILE       = " << (robot_ / "talven.log") << "\n"
               << "SCAN_DIR       = " << (robot_ / "out/") << "\n"
               << "SCAN_PATTERN   = *.*\n"
               << "FROM_ADDRESS   = " << kNodeA << "\n"
               << "FROM_USER_NAME = File Robot\n"
               << "TO_ADDRESS     = " << kNodeB << "\n"
               << "TO_USER_NAME   = Sysop\n"
               << "PRIORITY       = CRASH\n"
               << "LETTER_FILE    = " << (robot_ / "talven.msg") << "\n"
               << "MESSAGE_DIR    = " << siteA_.netmail() << "/\n";
        robot_.write("talven.cnf", config.str());
        siteA_.dir().write("netmail/1.msg", "");
    }

    void addFile(const std::string& name) const {
        robot_.write("out/" + name, peer::distinctContent(name));
    }

    // One pass of mail from A to B, each step checked before the next.
    void deliver() const {
        ChildSpec talven;
        talven.program = TALVEN_BINARY;
        talven.arguments = {robot_ / "talven.cnf"};
        talven.workingDirectory = robot_.path();
        talven.unsetEnvironment = {"TALVEN_DRIVE_*"};
        talven.mergeStderr = true;
        const ChildResult robotRun = runChild(talven);
        ASSERT_EQ(robotRun.exitStatus, 0) << robotRun.output;

        const peer::RunResult scan = siteA_.run("SCAN");
        ASSERT_EQ(scan.exitCode, 0) << scan.output;
        ASSERT_FALSE(siteA_.flowFiles().empty()) << "crashmail SCAN left no flow file\n"
                                                 << scan.output;
        const peer::RunResult call = nodeA_->call();
        ASSERT_EQ(call.exitCode, 0) << call.output << nodeA_->log();
        const peer::RunResult toss = siteB_.run("TOSS");
        ASSERT_EQ(toss.exitCode, 0) << toss.output;
    }

    // B's inbound holds exactly these files, each as A's watched directory has it, and the
    // session was secure (nothing landed in the non-secure inbound).
    void expectInboundHolds(const Names& names) const {
        EXPECT_EQ(peer::regularFilesIn(siteB_.inbound()), names)
            << "binkd on A logged:\n"
            << linesWith(nodeA_->log(), "No such file or directory")
            << linesWith(nodeA_->log(), "sent: ");
        for (const std::string& name : names)
            EXPECT_TRUE(peer::readFile(siteB_.inbound() + "/" + name) ==
                        peer::distinctContent(name))
                << name << " is missing in B's inbound or differs from A's copy";
        EXPECT_TRUE(peer::regularFilesIn(nodeB_->nonsecureInbound()).empty());
    }

    // The words of the subjects of B's netmail messages that are not in `seen` (which gets
    // them), each message checked to be a file attach from A to B.
    Names newSubjectWords(Names& seen) const {
        Names words;
        for (const std::string& name : peer::regularFilesIn(siteB_.netmail())) {
            if (!seen.insert(name).second)
                continue;
            FidoMessage message;
            message.readStored((siteB_.netmail() + "/" + name).c_str());
            EXPECT_EQ(message.getError(), fido::kNoError) << name;
            EXPECT_NE(message.getAttribute() & fido::attribute::kFileAttached, 0) << name;
            EXPECT_EQ(message.getDestNode(), 1) << name;
            EXPECT_EQ(message.getOrigNode(), 100) << name;
            const Names subject = peer::wordsOf(message.getSubject());
            words.insert(subject.begin(), subject.end());
        }
        return words;
    }

    // Ended in the reverse order of declaration: the server first, while its node's
    // directories are still there.
    TempDir robot_;
    CrashmailSite siteA_{kNodeA};
    CrashmailSite siteB_{kNodeB};
    std::unique_ptr<BinkdNode> nodeA_;
    std::unique_ptr<BinkdNode> nodeB_;
    std::unique_ptr<BinkdServer> server_;
};

TEST_F(MailChainTest, FilesOfEitherCaseArriveAndALaterRunSendsOnlyTheNewOne) {
    Names seenOnB = peer::regularFilesIn(siteB_.netmail());

    addFile("b.zip");
    addFile("C.ZIP");
    ASSERT_NO_FATAL_FAILURE(deliver());
    expectInboundHolds({"b.zip", "C.ZIP"});
    // crashmail keeps only the base names of the subject's paths.
    EXPECT_EQ(newSubjectWords(seenOnB), (Names{"b.zip", "C.ZIP"}));

    // The received files go on, as a file processor on B would take them.
    for (const char* name : {"b.zip", "C.ZIP"})
        fs::remove(siteB_.inbound() + "/" + name);
    addFile("d.zip");
    ASSERT_NO_FATAL_FAILURE(deliver());
    expectInboundHolds({"d.zip"});
    EXPECT_EQ(newSubjectWords(seenOnB), (Names{"d.zip"}));
}

} // namespace
