// The directory lock: held against every other open of the directory while it lives, and no
// lock at all where there is no directory to open.
#include "drive_env.h"
#include "platform/directory_lock.h"
#include "support/directory_lock_holder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// What another process asking for the lock without waiting would be told: 0 when it would
// get it, else the errno.
int tryLockFromElsewhere(const std::string& hostDir) {
    const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    close(fd);
    return result;
}

TEST(DirectoryLock, KeepsOthersOutUntilItGoes) {
    CleanDriveMapping drives;
    TempDir dir;
    drives.map('C', dir.path());
    dir.makeDir("NETMAIL");
    {
        const platform::DirectoryLock lock("C:\\netmail\\", std::chrono::milliseconds(0));
        EXPECT_TRUE(lock.isHeld());
        EXPECT_EQ(tryLockFromElsewhere(dir / "NETMAIL"), EWOULDBLOCK);
    }
    EXPECT_EQ(tryLockFromElsewhere(dir / "NETMAIL"), 0);
}

TEST(DirectoryLock, IsNotHeldWhereNoDirectoryOpens) {
    CleanDriveMapping drives;
    TempDir dir;
    drives.map('C', dir.path());
    dir.write("FILE.MSG", "");
    for (const char* path : {"C:\\MISSING\\", "C:\\FILE.MSG", "Q:\\NETMAIL\\"}) {
        SCOPED_TRACE(path);
        const platform::DirectoryLock lock(path, std::chrono::milliseconds(0));
        EXPECT_FALSE(lock.isHeld());
        EXPECT_FALSE(lock.wasHeldElsewhere());
    }
}

// A lock that another holds is waited for as long as allowed, and not a moment for ever.
TEST(DirectoryLock, GivesUpWhenAnotherHoldsItPastTheWait) {
    CleanDriveMapping drives;
    TempDir dir;
    drives.map('C', dir.path());
    dir.makeDir("NETMAIL");
    UniqueFd holder = holdDirectoryLock(dir / "NETMAIL");
    ASSERT_TRUE(holder.valid());
    {
        const platform::DirectoryLock lock("C:\\NETMAIL", std::chrono::milliseconds(50));
        EXPECT_FALSE(lock.isHeld());
        EXPECT_TRUE(lock.wasHeldElsewhere());
    }
    holder.reset();
    const platform::DirectoryLock lock("C:\\NETMAIL", std::chrono::milliseconds(50));
    EXPECT_TRUE(lock.isHeld());
}

} // namespace
