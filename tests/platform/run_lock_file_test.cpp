// The run lock on Windows, held on a file in the directory: a link planted under its name
// never lets the lock bind another file.
#include "drive_env.h"
#include "platform/directory_lock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

TEST(RunLockFile, IsMadeOnceAndHeldWhileTheLockLives) {
    CleanDriveMapping drives;
    TempDir dir;
    drives.map('C', dir.path());
    {
        const platform::DirectoryLock lock("C:\\", std::chrono::milliseconds(0));
        EXPECT_TRUE(lock.isHeld());
        EXPECT_TRUE(platform::DirectoryLock::isHeldElsewhere("C:\\"));
    }
    EXPECT_TRUE(dir.exists(platform::kLockFileName));
    EXPECT_FALSE(platform::DirectoryLock::isHeldElsewhere("C:\\"));
}

TEST(RunLockFile, AHardLinkToAnotherFileIsNoLock) {
    CleanDriveMapping drives;
    TempDir dir;
    dir.write("victim.dat", "the bytes of someone else's file");
    std::filesystem::create_hard_link(dir / "victim.dat", dir / platform::kLockFileName);
    drives.map('C', dir.path());

    const platform::DirectoryLock lock("C:\\", std::chrono::milliseconds(0));

    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(lock.wasHeldElsewhere());
    // Nothing binds the other file: another writer gets through while the lock lives.
    std::ofstream writer(dir / "victim.dat", std::ios::binary | std::ios::app);
    writer << "more";
    writer.close();
    EXPECT_TRUE(writer.good());
    EXPECT_EQ(dir.read("victim.dat"), "the bytes of someone else's filemore");
}

} // namespace
