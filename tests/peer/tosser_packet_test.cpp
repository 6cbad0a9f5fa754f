// A packet that the tosser owns stays the tosser's: crashmail, run as nobody, exports a netmail
// into its outbound packet; talven, run as root, adds its message to that packet, which keeps
// its owner, group and mode; crashmail, as nobody again, then adds its next netmail to the same
// packet, and every message of the three reads back from it. Skips itself without crashmail,
// without root or without the user nobody.
#include "fido/attributes.h"
#include "fido/fido_address.h"
#include "fido/fido_message.h"
#include "peer/crashmail_peer.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

using peer::CrashmailSite;

namespace {

constexpr const char* kNodeA = "2:250/100";
constexpr const char* kNodeB = "2:250/1";

// Stores one netmail from A to B at the given path, dated with a fixed text so that runs do not
// differ. ASSERT_EQ needs a function returning void and leaves only this function when it fails.
void writeNetmail(const std::string& path, const std::string& subject) {
    FidoMessage message;
    message.setFromName("Sysop A");
    message.setToName("Sysop B");
    message.setSubject(subject.c_str());
    message.setOrigin(FidoAddress(kNodeA));
    message.setDestination(FidoAddress(kNodeB));
    message.makeIntl();
    message.setDate(FidoDate("25 Dec 26  12:00:00"));
    message.setAttribute(fido::attribute::kPrivate | fido::attribute::kLocal);
    message.setText("Hello.\r");
    message.writeStored(path.c_str());
    ASSERT_EQ(message.getError(), 0) << path;
}

// The top directory is changed on its own because the recursive iterator yields only what lies
// below it. lchown changes a symbolic link itself, not the file it points to.
void chownTree(const std::string& top, uid_t uid, gid_t gid) {
    ASSERT_EQ(chown(top.c_str(), uid, gid), 0);
    for (const auto& entry : fs::recursive_directory_iterator(top))
        ASSERT_EQ(lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
}

// Subjects in packet order. The end check is an EXPECT because the function returns a value, so
// the subjects read before a bad end still reach the caller's comparison.
std::vector<std::string> subjectsOf(const std::string& packet) {
    std::vector<std::string> subjects;
    const peer::PacketContents contents = peer::readPacket(packet);
    EXPECT_EQ(contents.endError, fido::kNotPackedMessage) << packet << " does not end cleanly";
    for (const peer::PackedMessage& message : contents.messages)
        subjects.push_back(message.subject);
    return subjects;
}

TEST(TosserPacket, KeepsItsOwnerAndModeAndTheTosserStillAddsToIt) {
    if (!peer::onPath("crashmail"))
        GTEST_SKIP() << "crashmail is not installed (Debian package crashmail)";
    const passwd* const nobody = getpwnam("nobody");
    // Root is needed to give files to another user and to start crashmail as that user.
    if (geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root and the user nobody";
    const peer::RunAs asNobody = std::make_pair(nobody->pw_uid, nobody->pw_gid);

    CrashmailSite site;
    // crashmail never exports 1.msg, so this subject is missing from the expected packet lists
    // below.
    writeNetmail(site.netmailFile(1), "high-water");
    writeNetmail(site.netmailFile(2), "first from the tosser");
    ASSERT_EQ(chmod(site.dir().path().c_str(), 0755), 0);
    // Runs after both netmails are written, since they were created as root and crashmail works on
    // them as nobody.
    chownTree(site.dir().path(), nobody->pw_uid, nobody->pw_gid);
    const peer::RunResult scan = site.run("SCAN", asNobody);
    ASSERT_EQ(scan.exitCode, 0) << scan.output;
    // The name is net and node as four hex digits each: 250 is 00fa and 1 is 0001. The .out
    // extension goes with PRIORITY = NORMAL in the configuration below; with CRASH talven would
    // write to 00fa0001.cut instead.
    const std::string packet = site.outbound() + "/00fa0001.out";
    ASSERT_TRUE(fs::exists(packet)) << scan.output;
    // A mode that a file newly created under the common umask 022 would not get (0644), so a
    // recreated packet shows in the mode check.
    ASSERT_EQ(chmod(packet.c_str(), 0660), 0);
    struct stat before;
    ASSERT_EQ(stat(packet.c_str(), &before), 0);
    // Without this, a packet owned by root from the start would pass the owner comparison and
    // prove nothing.
    ASSERT_EQ(before.st_uid, nobody->pw_uid);

    TempDir robot;
    robot.write("out/b.zip", peer::distinctContent("b.zip"));
    robot.write("talven.msg", "New files for you.\r\n");
    std::ostringstream config;
    config << "LOG_FILE = " << (robot / "talven.log") << "\n"
           << "SCAN_DIR = " << (robot / "out/") << "\n"
           << "FROM_ADDRESS = " << kNodeA << "\n"
           << "TO_ADDRESS = " << kNodeB << "\n"
           << "TO_USER_NAME = Sysop B\n"
           << "PRIORITY = NORMAL\n"
           << "LETTER_FILE = " << (robot / "talven.msg") << "\n"
           << "OUTBOUND_DIR = " << site.outbound() << "\n";
    robot.write("talven.cnf", config.str());
    ChildSpec talven;
    talven.program = TALVEN_BINARY;
    talven.arguments = {robot / "talven.cnf"};
    talven.workingDirectory = robot.path();
    talven.unsetEnvironment = {"TALVEN_DRIVE_*"};
    talven.mergeStderr = true;
    const ChildResult run = runChild(talven);
    ASSERT_EQ(run.exitStatus, 0) << run.output;

    struct stat after;
    ASSERT_EQ(stat(packet.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // The same inode means the packet was extended in place; a copy renamed over it could carry
    // the same owner and mode.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The tosser's message stays first and talven's follows; the blank after b.zip is part of the
    // subject.
    EXPECT_EQ(subjectsOf(packet), (std::vector<std::string>{"first from the tosser", "b.zip "}));

    writeNetmail(site.netmailFile(3), "second from the tosser");
    // The earlier chownTree did not cover this file, which root has just created.
    ASSERT_EQ(chown(site.netmailFile(3).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const peer::RunResult again = site.run("SCAN", asNobody);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    for (const auto& entry : fs::directory_iterator(site.outbound()))
        EXPECT_NE(entry.path().extension(), ".pkttmp") << entry.path();
    // Comparing the whole list catches a message that was lost, repeated or moved, and subjectsOf
    // checks again that the packet ends properly.
    EXPECT_EQ(subjectsOf(packet), (std::vector<std::string>{"first from the tosser", "b.zip ",
                                                            "second from the tosser"}));
}

} // namespace
