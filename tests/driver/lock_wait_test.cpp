// A run that finds the netmail directory locked by another process for longer than
// TALVEN_LOCK_WAIT ends with its line before it writes anything: no message, no log line, no
// rescan flag, and a temporary message file it cannot know to be left over stays.
#include "bulk_run.h"
#include "support/directory_lock_holder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/file.h>

namespace {

constexpr std::chrono::seconds kLongestRun(10);
const std::vector<NewFile> kNewFiles = {{"B.ZIP", 200}};

std::map<std::string, std::string> netmailContents(const Sandbox& sandbox) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : sandbox.netmailFiles())
        contents[name] = sandbox.drive.read("NETMAIL/" + name);
    return contents;
}

TalvenRun runWithin(const TalvenInvocation& invocation) {
    bool killed = false;
    TalvenRun run = finishChildWithin(startTalven(invocation), kLongestRun, killed);
    EXPECT_FALSE(killed) << "the run was still waiting after " << kLongestRun.count() << " s";
    return run;
}

TEST(LockWait, AForeignLockHeldPastTheWaitEndsTheRunBeforeItWritesAnything) {
    Sandbox sandbox;
    sandbox.writeConfig(Config::typical().set("INIT_SCAN", "Yes"));
    sandbox.makeFile("OUT/A.ZIP", 100);
    ASSERT_EQ(sandbox.run().exitStatus, 0); // A.ZIP goes out in 1.msg
    std::filesystem::remove(sandbox.drive / "DB/DBRIDGE.RSN");
    sandbox.makeFile("OUT/B.ZIP", 200);
    // Another writer's message, in the making while it holds the lock.
    sandbox.drive.write("NETMAIL/.talven.other", "half a message");
    const std::map<std::string, std::string> netmailBefore = netmailContents(sandbox);
    const std::string logBefore = sandbox.log();
    TalvenInvocation invocation = sandbox.invocation();
    invocation.environment.emplace_back("TALVEN_LOCK_WAIT", "1");
    UniqueFd holder = holdDirectoryLock(sandbox.drive / "NETMAIL");
    ASSERT_TRUE(holder.valid());

    const TalvenRun run = runWithin(invocation);

    EXPECT_EQ(linesAfterBanner(run.output),
              std::vector<std::string>{"Another run holds MESSAGE_DIR. Aborting..."});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(netmailContents(sandbox), netmailBefore);
    EXPECT_EQ(sandbox.log(), logBefore);
    EXPECT_FALSE(sandbox.drive.exists("DB/DBRIDGE.RSN"));
    EXPECT_EQ(checkDelivery(sandbox, kNewFiles, sandbox.log(), {"Sysop"}).notInLog.size(), 1u);

    // Once the lock is let go the same run goes through, and knows the temporary file for a
    // leftover.
    holder.reset();
    const TalvenRun after = runWithin(invocation);
    EXPECT_EQ(after.output, banner());
    EXPECT_EQ(after.exitStatus, 0);
    EXPECT_EQ(sandbox.netmailFiles(), (std::vector<std::string>{"1.msg", "2.msg"}));
    EXPECT_EQ(sandbox.message("2.msg").subject, "C:\\OUT\\B.ZIP ");
    EXPECT_EQ(sandbox.log(), logBefore + logLine("B.ZIP", 200));
    EXPECT_TRUE(sandbox.drive.exists("DB/DBRIDGE.RSN"));
    EXPECT_EQ(checkDelivery(sandbox, kNewFiles, sandbox.log(), {"Sysop"}).inLog.size(), 1u);
}

} // namespace
