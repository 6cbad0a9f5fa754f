// Host calls that fail, in-process, on real files: each fault is injected through the seam at
// the n-th call of its kind, and the layer must report it and leave nothing half-made.
#include "platform/directory_lock.h"
#include "platform/directory_scan.h"
#include "platform/file.h"
#include "platform/host_fs.h"
#include "platform/program_path.h"
#include "platform/storage_flush.h"
#include "platform/whole_file.h"
#include "support/faulty_os.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using platform::Call;
using platform::File;
using platform::FileMode;

struct Fault {
    Call call;
    int nth;
    int error;
};

void plan(FaultyOs& faulty, const std::vector<Fault>& faults) {
    for (const Fault& fault : faults)
        faulty.fail(fault.call, fault.nth, fault.error);
}

// Every entry of the directory, so that a leftover temporary shows.
std::vector<std::string> entriesOf(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(HostFault, AFailedCallOnAnOpenFileIsReported) {
    const std::string big(100000, 'x');
    struct Case {
        const char* what;
        FileMode mode;
        Fault fault;
        // Runs the step the fault hits; false when the file reported it.
        std::function<bool(File&)> step;
        std::string contentAfter;
    } const cases[] = {
        {"EIO in the middle of a read",
         FileMode::ReadBinary,
         {Call::Read, 2, EIO},
         [](File& file) {
             std::string got(200000, '\0');
             return file.read(got.data(), got.size()) == 100000 && !file.failed();
         },
         big},
        {"EIO in the middle of a text read",
         FileMode::ReadText,
         {Call::Read, 2, EIO},
         [](File& file) {
             while (file.readByte() >= 0) {
             }
             return !file.failed();
         },
         big},
        {"ENOSPC at a buffered write shows at the close",
         FileMode::CreateBinary,
         {Call::Write, 1, ENOSPC},
         [](File& file) { return file.write("abc") && file.close(); },
         ""},
        {"ENOSPC at an appended line",
         FileMode::AppendText,
         {Call::Write, 1, ENOSPC},
         [](File& file) { return file.write("A.ZIP 1\n"); },
         big},
        {"EIO at the close",
         FileMode::CreateBinary,
         {Call::Close, 1, EIO},
         [](File& file) { return file.write("abc") && file.close(); },
         "abc"},
        {"EIO at the fsync",
         FileMode::AppendBinary,
         {Call::Fsync, 1, EIO},
         [](File& file) { return file.write("abc") && file.sync(); },
         big + "abc"},
        {"EIO at a seek",
         FileMode::ReadBinary,
         {Call::Lseek, 1, EIO},
         [](File& file) { return file.seek(5); },
         big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("DATA", big);
        File file(dir / "DATA", c.mode);
        ASSERT_TRUE(file.isOpen());
        {
            FaultyOs faulty;
            plan(faulty, {c.fault});
            EXPECT_FALSE(c.step(file));
            EXPECT_EQ(faulty.injected(), 1);
        }
        file.close();
        EXPECT_EQ(dir.read("DATA"), c.contentAfter);
    }
}

// A new file is published whole, by whichever way the file system allows, or not at all.
TEST(HostFault, ANewFileAppearsWholeOrNotAtAll) {
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        bool published;
    } const cases[] = {
        {"no O_TMPFILE: a named temporary, renamed", {{Call::Open, 1, EOPNOTSUPP}}, true},
        {"no O_TMPFILE, no renameat2, no hard links: an exclusive create",
         {{Call::Open, 1, EOPNOTSUPP}, {Call::Renameat2, 1, EINVAL}, {Call::Link, 1, EPERM}},
         true},
        {"no renameat2: a hard link",
         {{Call::Open, 1, EOPNOTSUPP}, {Call::Renameat2, 1, ENOSYS}},
         true},
        {"no link to the unnamed file: an exclusive create",
         {{Call::Linkat, 1, EPERM}, {Call::Linkat, 2, EPERM}},
         true},
        {"ENOSPC at the message's write", {{Call::Write, 1, ENOSPC}}, false},
        {"EIO at the close after the link", {{Call::Close, 1, EIO}}, false},
        {"EIO at renameat2", {{Call::Open, 1, EOPNOTSUPP}, {Call::Renameat2, 1, EIO}}, false},
        {"EIO at the hard link",
         {{Call::Open, 1, EOPNOTSUPP}, {Call::Renameat2, 1, EINVAL}, {Call::Link, 1, EIO}},
         false},
        {"no hard links, and ENOSPC at the exclusive create's write",
         {{Call::Open, 1, EOPNOTSUPP},
          {Call::Renameat2, 1, EINVAL},
          {Call::Link, 1, EPERM},
          {Call::Write, 2, ENOSPC}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FaultyOs faulty;
        plan(faulty, c.faults);
        File file(dir / "1.msg", FileMode::CreateNewBinary);
        ASSERT_TRUE(file.isOpen());
        EXPECT_TRUE(file.write("whole message"));
        EXPECT_EQ(file.close(), c.published);
        EXPECT_FALSE(file.nameWasTaken());
        EXPECT_EQ(faulty.injected(), static_cast<int>(c.faults.size()));
        EXPECT_EQ(entriesOf(dir),
                  c.published ? std::vector<std::string>{"1.msg"} : std::vector<std::string>{});
        EXPECT_EQ(dir.read("1.msg"), c.published ? "whole message" : "");
    }
}

TEST(HostFault, AFailedReaddirListsNothing) {
    TempDir dir;
    dir.write("A.ZIP", "a");
    dir.write("B.ZIP", "b");
    FaultyOs faulty;
    faulty.fail(Call::ReadDir, 2, EIO);
    std::vector<std::string> names;
    EXPECT_FALSE(platform::listDirectory(dir.path(), names));

    faulty.fail(Call::ReadDir, 1, EIO);
    platform::DirectoryScan scan(dir.path() + "/*.ZIP");
    platform::DirectoryEntry entry;
    EXPECT_FALSE(scan.next(entry));
    // The directory is closed either way.
    EXPECT_EQ(faulty.count(Call::CloseDir), faulty.count(Call::OpenDir));
}

TEST(HostFault, AFailedGetcwdLeavesARelativeProgramPathAsGiven) {
    FaultyOs faulty;
    faulty.fail(Call::Getcwd, 1, ENOENT);
    std::string cwd;
    EXPECT_FALSE(platform::workingDirectory(cwd));
    faulty.fail(Call::Getcwd, 1, ENOENT);
    EXPECT_EQ(platform::programPath("bin/talven"), "bin/talven");
}

// A lock that the host refuses is no lock, and not another's either; its descriptor is closed.
TEST(HostFault, AFailedFlockGivesNoLock) {
    TempDir dir;
    FaultyOs faulty;
    faulty.fail(Call::Flock, 1, ENOLCK);
    {
        const platform::DirectoryLock lock(dir.path(), std::chrono::milliseconds(0));
        EXPECT_FALSE(lock.isHeld());
        EXPECT_FALSE(lock.wasHeldElsewhere());
    }
    EXPECT_EQ(faulty.count(Call::Open), 1);
    EXPECT_EQ(faulty.count(Call::Close), 1);
}

TEST(HostFault, AFailedSyncfsIsReportedAndTheNextFlushTriesAgain) {
    TempDir dir;
    FaultyOs faulty;
    platform::StorageFlush storage(dir.path());
    faulty.fail(Call::Syncfs, 1, EIO);
    EXPECT_FALSE(storage.flush());
    EXPECT_TRUE(storage.flush());
}

TEST(HostFault, AWholeFileThatCannotBeReplacedStaysAsItWas) {
    struct Case {
        const char* what;
        Fault fault;
    } const cases[] = {
        {"ENOSPC at the write", {Call::Write, 1, ENOSPC}},
        {"EIO at the fsync", {Call::Fsync, 1, EIO}},
        {"EIO at the close", {Call::Close, 1, EIO}},
        {"EXDEV at the rename", {Call::Rename, 1, EXDEV}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("0001ffff.out", "old packet");
        FaultyOs faulty;
        plan(faulty, {c.fault});
        {
            platform::Replacement replacement(dir / "0001ffff.out", "new packet");
            EXPECT_FALSE(replacement.publish());
        }
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"0001ffff.out"});
        EXPECT_EQ(dir.read("0001ffff.out"), "old packet");
    }
}

} // namespace
