// Host calls that fail, in-process, on real files: each fault is injected through the seam at
// the n-th call of its kind, and the layer must report it and leave nothing half-made.
#include "drive_env.h"
#include "platform/busy_flag.h"
#include "platform/console.h"
#include "platform/directory_lock.h"
#include "platform/directory_scan.h"
#include "platform/file.h"
#include "platform/host_fs.h"
#include "platform/program_path.h"
#include "platform/storage_flush.h"
#include "support/directory_lock_holder.h"
#include "support/faulty_os.h"
#include "support/temp_dir.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::Call;
using platform::Failure;
using platform::File;
using platform::FileMode;
using platform::HostFault;

// One planned failure: among calls of kind `call`, the `nth` fails with `error`. Each kind is
// counted from the moment its fault is planned: tests below plan a fault with 1 again after that
// kind was already called, and it hits the next such call.
struct Fault {
    Call call;
    int nth;
    HostFault error;
};

// Plans the whole set before the code under test runs. With {CreateUnnamed, 1} and {Write, 2} the
// first write passes and the second fails, however the two kinds of call interleave.
void plan(FaultyOs& faulty, const std::vector<Fault>& faults) {
    for (const Fault& fault : faults)
        faulty.fail(fault.call, fault.nth, fault.error);
}

// Every entry of the directory, so that a leftover temporary shows.
std::vector<std::string> entriesOf(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // The iterator gives names in no set order; sorted, they can be compared with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// Each case opens a good file, lets one host call of a single step fail, and asks two things: that
// the step reports it, and that the file on disk then holds what it should.
TEST(HostFault, AFailedCallOnAnOpenFileIsReported) {
    const std::string big(100000, 'x');
    struct Case {
        const char* what;
        FileMode mode;
        Fault fault;
        // Runs the step the fault hits; false when the file reported it.
        std::function<bool(File&)> step;
        // What DATA holds once the file is closed. A failed fsync or close comes after the write,
        // so "abc" is already in the file, while a failed append leaves the old content alone.
        std::string contentAfter;
    } const cases[] = {
        {"EIO in the middle of a read",
         FileMode::ReadBinary,
         {Call::Read, 2, HostFault::IoError},
         [](File& file) {
             // Asks for twice the file's size, so one host read cannot end it: even if the first
             // gives all 100000 bytes, a second must look for more, and that one fails.
             std::string got(200000, '\0');
             return file.read(got.data(), got.size()) == 100000 && !file.failed();
         },
         big},
        {"EIO in the middle of a text read",
         FileMode::ReadText,
         {Call::Read, 2, HostFault::IoError},
         [](File& file) {
             // A negative result ends the loop both at the end of the file and at a failure, so
             // only failed() afterwards tells the two apart.
             while (file.readByte() >= 0) {
             }
             return !file.failed();
         },
         big},
        {"ENOSPC at a buffered write shows at the close",
         FileMode::CreateBinary,
         {Call::Write, 1, HostFault::NoSpace},
         [](File& file) { return file.write("abc") && file.close(); },
         ""},
        {"ENOSPC at an appended line",
         FileMode::AppendText,
         {Call::Write, 1, HostFault::NoSpace},
         [](File& file) { return file.write("A.ZIP 1\n"); },
         big},
        {"EIO at the close",
         FileMode::CreateBinary,
         {Call::Close, 1, HostFault::IoError},
         [](File& file) { return file.write("abc") && file.close(); },
         "abc"},
        {"EIO at the fsync",
         FileMode::AppendBinary,
         {Call::Flush, 1, HostFault::IoError},
         [](File& file) { return file.write("abc") && file.sync(); },
         big + "abc"},
        {"EIO at a seek",
         FileMode::ReadBinary,
         {Call::Seek, 1, HostFault::IoError},
         [](File& file) { return file.seek(5); },
         big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("DATA", big);
        // Opened before the FaultyOs exists, so the calls of the open are neither counted nor
        // failed: an `nth` of 1 is the first such call of the step itself.
        File file(dir / "DATA", c.mode);
        ASSERT_TRUE(file.isOpen());
        {
            FaultyOs faulty;
            plan(faulty, {c.fault});
            EXPECT_FALSE(c.step(file));
            // Shows that the step returned false because of the planned fault and not for some
            // other reason.
            EXPECT_EQ(faulty.injected(), 1);
        }
        // Closes the files whose step did not. The host works again here, so bytes kept from a
        // failed write could still land: after the failed append, DATA must equal the 100000 old
        // bytes, without a late line.
        file.close();
        EXPECT_EQ(dir.read("DATA"), c.contentAfter);
    }
}

// A file keeps the cause of its first failure, for a caller to report: what the host said, or
// what stood at the path when it was not a file to open.
TEST(HostFault, AFileKeepsTheCauseOfItsFailure) {
    TALVEN_SKIP_ON_WINDOWS("the causes are those of POSIX calls on FIFOs and devices");
    // Unsets a TALVEN_DRIVE_Q that the environment may hold, so that the case with "Q:\DATA" does
    // name an unmapped drive.
    const CleanDriveMapping drives;
    struct Case {
        const char* what;
        std::string path; // in the test's directory, which holds the file DATA
        FileMode mode;
        // Empty where the path itself is the cause, or where nothing is to fail.
        std::vector<Fault> faults;
        // Runs the steps after the open; false when the file reported a failure.
        std::function<bool(File&)> steps;
        // Where NoSpace at the write is followed by IoError at the close, both faults are hit and
        // NoSpace must stay.
        Failure cause;
    } const cases[] = {
        {"read in full",
         "DATA",
         FileMode::ReadBinary,
         {},
         [](File&) { return true; },
         Failure::None},
        {"nothing at the path", "MISSING", FileMode::ReadBinary, {}, nullptr, Failure::NotFound},
        {"a missing directory on the way",
         "NO/DATA",
         FileMode::AppendText,
         {},
         nullptr,
         Failure::NotFound},
        {"a directory", "DIR", FileMode::ReadBinary, {}, nullptr, Failure::IsDirectory},
#ifndef _WIN32 // Windows has no FIFO
        {"a FIFO", "FIFO", FileMode::ReadBinary, {}, nullptr, Failure::NotRegularFile},
#endif
        {"an unmapped drive",
         "Q:\\DATA",
         FileMode::ReadBinary,
         {},
         nullptr,
         Failure::DriveNotMapped},
        {"EACCES at the open",
         "DATA",
         FileMode::ReadBinary,
         {{Call::OpenFile, 1, HostFault::NoPermission}},
         nullptr,
         Failure::NoPermission},
        {"EROFS at a create",
         "NEW",
         FileMode::CreateBinary,
         {{Call::OpenFile, 1, HostFault::NoPermission}},
         nullptr,
         Failure::NoPermission},
        {"EIO at the open's fstat",
         "DATA",
         FileMode::ReadBinary,
         {{Call::StatusOf, 1, HostFault::IoError}},
         nullptr,
         Failure::IoError},
        {"EIO at a create's truncation",
         "DATA",
         FileMode::CreateBinary,
         {{Call::Truncate, 1, HostFault::IoError}},
         nullptr,
         Failure::IoError},
        {"EIO where the open's descriptor is made blocking",
         "DATA",
         FileMode::ReadBinary,
         {{Call::AllowWaits, 1, HostFault::IoError}},
         nullptr,
         Failure::IoError},
        {"ENOSPC at the flush before an fsync",
         "DATA",
         FileMode::AppendBinary,
         {{Call::Write, 1, HostFault::NoSpace}},
         [](File& file) { return file.write("abc") && file.sync(); },
         Failure::NoSpace},
        {"EIO at a read",
         "DATA",
         FileMode::ReadText,
         {{Call::Read, 1, HostFault::IoError}},
         [](File& file) { return file.readByte() >= 0; },
         Failure::IoError},
        {"EIO at a seek",
         "DATA",
         FileMode::ReadBinary,
         {{Call::Seek, 1, HostFault::IoError}},
         [](File& file) { return file.seek(2); },
         Failure::IoError},
        {"ENOSPC at a buffered write, shown at the close",
         "DATA",
         FileMode::AppendBinary,
         {{Call::Write, 1, HostFault::NoSpace}},
         [](File& file) { return file.write("abc") && file.close(); },
         Failure::NoSpace},
        {"EFBIG at an appended line",
         "DATA",
         FileMode::AppendText,
         {{Call::Write, 1, HostFault::NoSpace}},
         [](File& file) { return file.write("A.ZIP 1\n"); },
         Failure::NoSpace},
        {"EIO at the fsync",
         "DATA",
         FileMode::AppendBinary,
         {{Call::Flush, 1, HostFault::IoError}},
         [](File& file) { return file.sync(); },
         Failure::IoError},
        {"EIO at the close, after ENOSPC that came first",
         "DATA",
         FileMode::CreateBinary,
         {{Call::Write, 1, HostFault::NoSpace}, {Call::Close, 1, HostFault::IoError}},
         [](File& file) { return file.write("abc") && file.close(); },
         Failure::NoSpace},
        {"EIO at the close",
         "DATA",
         FileMode::CreateBinary,
         {{Call::Close, 1, HostFault::IoError}},
         [](File& file) { return file.close(); },
         Failure::IoError},
        {"ENOSPC at a new file's write",
         "1.msg",
         FileMode::CreateNewBinary,
         {{Call::Write, 1, HostFault::NoSpace}},
         [](File& file) { return file.write("x") && file.close(); },
         Failure::NoSpace},
        {"ENOSPC where a new file is started",
         "1.msg",
         FileMode::CreateNewBinary,
         {{Call::CreateUnnamed, 1, HostFault::NoSpace}, {Call::OpenFile, 1, HostFault::NoSpace}},
         nullptr,
         Failure::NoSpace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("DATA", "some bytes");
        dir.makeDir("DIR");
#ifndef _WIN32
        // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
        // a layer that simply opened it would hang the test.
        ASSERT_EQ(mkfifo((dir / "FIFO").c_str(), 0600), 0);
#endif
        // Unlike in the test above, the double is in force before the open, since many of the
        // faults hit the open's own calls. The file is declared after it, so it is destroyed
        // first, with the double still there.
        FaultyOs faulty;
        plan(faulty, c.faults);
        File file;
        // A path with a colon is a whole DOS path and is passed as it stands; the others go below
        // the test's directory.
        const std::string path = c.path.find(':') != std::string::npos ? c.path : dir / c.path;
        const bool opened = file.open(path, c.mode);
        // A case without steps expects the open itself to fail.
        EXPECT_EQ(opened, c.steps != nullptr);
        if (opened) {
            EXPECT_EQ(c.steps(file), c.cause == Failure::None);
        }
        EXPECT_EQ(file.failure(), c.cause);
        // Every planned fault must have been met. For a new file that cannot be started, this
        // shows that after CreateUnnamed failed, OpenFile was tried as well before the file gave
        // up.
        EXPECT_EQ(faulty.injected(), static_cast<int>(c.faults.size()));
    }
}

// A new file is published whole, by whichever way the file system allows, or not at all; a
// name that another program takes between the open and the close stays as it is, and the
// writer is told that the name was taken.
TEST(HostFault, ANewFileAppearsWholeOrNotAtAll) {
    TALVEN_SKIP_ON_WINDOWS("an unnamed new file is Linux's");
    // The order matters: the values index the `content` array at the end of the test.
    enum class Outcome { Published, NotPublished, NameTaken };
    // The faults choose the way a file is published. Unsupported passes on to another way: from
    // the unnamed file to a named temporary, from RenameNoReplace to Link, from Link to an
    // exclusive create; at LinkUnnamed it leads straight to the exclusive create. An IoError at
    // the rename or the hard link ends the attempt instead.
    struct Case {
        const char* what;
        // Counts run from before the open to the end of the close. Where an exclusive create is
        // the last way, Write 1 puts the message into the temporary and Write 2 puts it under the
        // final name, so a fault at 2 hits the copy.
        std::vector<Fault> faults;
        Outcome outcome;
    } const cases[] = {
        {"no unnamed file: a named temporary, renamed",
         {{Call::CreateUnnamed, 1, HostFault::Unsupported}},
         Outcome::Published},
        {"no unnamed file, no rename that refuses, no hard links: an exclusive create",
         {{Call::CreateUnnamed, 1, HostFault::Unsupported},
          {Call::RenameNoReplace, 1, HostFault::Unsupported},
          {Call::Link, 1, HostFault::Unsupported}},
         Outcome::Published},
        {"no rename that refuses: a hard link",
         {{Call::CreateUnnamed, 1, HostFault::Unsupported},
          {Call::RenameNoReplace, 1, HostFault::Unsupported}},
         Outcome::Published},
        {"no link to the unnamed file: an exclusive create",
         {{Call::LinkUnnamed, 1, HostFault::Unsupported}},
         Outcome::Published},
        {"ENOSPC at the message's write",
         {{Call::Write, 1, HostFault::NoSpace}},
         Outcome::NotPublished},
        {"EIO at the close after the link",
         {{Call::Close, 1, HostFault::IoError}},
         Outcome::NotPublished},
        {"EIO at the rename",
         {{Call::CreateUnnamed, 1, HostFault::Unsupported},
          {Call::RenameNoReplace, 1, HostFault::IoError}},
         Outcome::NotPublished},
        {"EIO at the hard link",
         {{Call::CreateUnnamed, 1, HostFault::Unsupported},
          {Call::RenameNoReplace, 1, HostFault::Unsupported},
          {Call::Link, 1, HostFault::IoError}},
         Outcome::NotPublished},
        {"no hard links, and ENOSPC at the exclusive create's write",
         {{Call::CreateUnnamed, 1, HostFault::Unsupported},
          {Call::RenameNoReplace, 1, HostFault::Unsupported},
          {Call::Link, 1, HostFault::Unsupported},
          {Call::Write, 2, HostFault::NoSpace}},
         Outcome::NotPublished},
        {"taken meanwhile: the unnamed file's link", {}, Outcome::NameTaken},
        {"taken meanwhile: the rename",
         {{Call::CreateUnnamed, 1, HostFault::Unsupported}},
         Outcome::NameTaken},
        {"taken meanwhile: a hard link",
         {{Call::CreateUnnamed, 1, HostFault::Unsupported},
          {Call::RenameNoReplace, 1, HostFault::Unsupported}},
         Outcome::NameTaken},
        {"taken meanwhile: an exclusive create",
         {{Call::CreateUnnamed, 1, HostFault::Unsupported},
          {Call::RenameNoReplace, 1, HostFault::Unsupported},
          {Call::Link, 1, HostFault::Unsupported}},
         Outcome::NameTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FaultyOs faulty;
        plan(faulty, c.faults);
        File file(dir / "1.msg", FileMode::CreateNewBinary);
        ASSERT_TRUE(file.isOpen());
        // True even where the first host write is to fail: this short message stays buffered, and
        // the fault comes out at the close.
        EXPECT_TRUE(file.write("whole message"));
        // The name was free at the open and is taken only now, so the clash can be found only when
        // the close publishes the file.
        if (c.outcome == Outcome::NameTaken)
            dir.write("1.msg", "earlier message");
        EXPECT_EQ(file.close(), c.outcome == Outcome::Published);
        // The close returns false both for a taken name and for a host failure; this tells a
        // caller which it was.
        EXPECT_EQ(file.nameWasTaken(), c.outcome == Outcome::NameTaken);
        // Shows that each way meant to be refused was really tried, so the file was published, or
        // not, by the way the case names.
        EXPECT_EQ(faulty.injected(), static_cast<int>(c.faults.size()));
        const bool named = c.outcome != Outcome::NotPublished;
        // One entry where the file was published or the other program's stands, none otherwise.
        // Temporaries must be gone, and so must the name itself where the close fails after the
        // link.
        EXPECT_EQ(entriesOf(dir),
                  named ? std::vector<std::string>{"1.msg"} : std::vector<std::string>{});
        const char* const content[] = {"whole message", "", "earlier message"};
        EXPECT_EQ(dir.read("1.msg"), content[static_cast<int>(c.outcome)]);
    }
}

TEST(HostFault, AFailedListingListsNothing) {
    TempDir dir;
    dir.write("A.ZIP", "a");
    dir.write("B.ZIP", "b");
    FaultyOs faulty;
    faulty.fail(Call::ListDirectory, 1, HostFault::IoError);
    // Starts non-empty, so that the check below shows the failed call clearing the list rather
    // than leaving it alone.
    std::vector<std::string> names{"stale"};
    EXPECT_FALSE(platform::listDirectory(dir.path(), names));
    EXPECT_TRUE(names.empty());

    // The first fault is used up, so the scan needs its own, planned before the scan is built.
    // Both files match the pattern, so a false from next() comes from the failed listing and not
    // from an empty match.
    faulty.fail(Call::ListDirectory, 1, HostFault::IoError);
    platform::DirectoryScan scan(dir.path() + "/*.ZIP");
    platform::DirectoryEntry entry;
    EXPECT_FALSE(scan.next(entry));
}

// A scan looks at each name within the directory it holds open; where the directory cannot be
// held open, it looks at each by its whole path, and finds the same.
TEST(HostFault, AScanThatCannotHoldItsDirectoryOpenFindsTheSame) {
    TempDir dir;
    dir.write("A.ZIP", "a");
    dir.write("B.ZIP", "bb");
    // Matches the pattern but must not be returned: after B.ZIP the last next() gives false.
    dir.makeDir("C.ZIP");
    FaultyOs faulty;
    faulty.fail(Call::OpenFile, 1, HostFault::IoError);
    platform::DirectoryScan scan(dir.path() + "/*.ZIP");
    // Checked before next() is called: it is the constructor that tries to open the directory. No
    // status has been asked within a held directory by then either.
    EXPECT_EQ(faulty.injected(), 1);
    EXPECT_EQ(faulty.count(Call::StatusIn), 0);
    platform::DirectoryEntry entry;
    ASSERT_TRUE(scan.next(entry));
    EXPECT_EQ(entry.name, "A.ZIP");
    ASSERT_TRUE(scan.next(entry));
    EXPECT_EQ(entry.name, "B.ZIP");
    EXPECT_EQ(entry.size, 2);
    EXPECT_FALSE(scan.next(entry));
}

TEST(HostFault, AFailedGetcwdLeavesARelativeProgramPathAsGiven) {
    FaultyOs faulty;
    faulty.fail(Call::CurrentDirectory, 1, HostFault::NotFound);
    std::string cwd;
    EXPECT_FALSE(platform::workingDirectory(cwd));
    // The call above used up the first fault, so programPath needs one of its own.
    faulty.fail(Call::CurrentDirectory, 1, HostFault::NotFound);
    EXPECT_EQ(platform::programPath("bin/talven"), "bin/talven");
}

// A lock that the host refuses is no lock, and not another's either; its descriptor is closed.
TEST(HostFault, AFailedFlockGivesNoLock) {
    TempDir dir;
    FaultyOs faulty;
    faulty.fail(Call::TryLock, 1, HostFault::Other);
    {
        // The lock has a block of its own so that its destructor has run before the calls are
        // counted: one open and one close then show that no descriptor is left behind.
        const platform::DirectoryLock lock(dir.path(), std::chrono::milliseconds(0));
        EXPECT_FALSE(lock.isHeld());
        EXPECT_FALSE(lock.wasHeldElsewhere());
    }
    EXPECT_EQ(faulty.count(Call::OpenFile), 1);
    EXPECT_EQ(faulty.count(Call::Close), 1);
}

// What another holds is waited for through the seam, for the whole wait allowed and no longer:
// with waits made instant, a wait of a minute takes none (only the asking again in between).
TEST(HostFault, WaitsForWhatAnotherHoldsLastTheirWholeBound) {
    TALVEN_SKIP_ON_WINDOWS("the lock is held there with flock");
    using std::chrono::milliseconds;
    const milliseconds longestWait = std::chrono::minutes(1);
    TempDir dir;
    // flock ties a lock to the open file and not to the process, so this descriptor keeps out a
    // second open of the same directory even within the test.
    UniqueFd holder = holdDirectoryLock(dir.path());
    ASSERT_TRUE(holder.valid());
    dir.write("0001ffff.bsy", "1\n");
    const std::function<bool()> waits[] = {
        [&] { return platform::DirectoryLock(dir.path(), longestWait).wasHeldElsewhere(); },
        [&] {
            const platform::BusyFlag flag(dir / "0001ffff.bsy", longestWait, std::chrono::hours(1));
            return flag.outcome() == platform::BusyFlag::Outcome::Busy;
        },
    };
    for (const auto& heldElsewhere : waits) {
        // A new double for each wait, so that waited() starts from nothing.
        FaultyOs faulty;
        // A wait now returns at once and only adds its length to waited().
        faulty.makeWaitsInstant();
        EXPECT_TRUE(heldElsewhere());
        // Less only by the time the asking took.
        EXPECT_LE(faulty.waited(), longestWait);
        // The total must lie above 50 s and be at most 60 s: giving up early breaks this bound,
        // and a last pause that runs past the minute breaks the one above.
        EXPECT_GT(faulty.waited(), longestWait - std::chrono::seconds(10));
    }
    holder.reset();
}

// Standard output is known to be lost once any write to it was, however many flushes later;
// standard error goes through the seam too.
TEST(HostFault, ALostConsoleWriteShowsAtTheFlush) {
    FaultyOs faulty;
    // A loss is remembered, so this flush first shows that there was none before; the false ones
    // below then come from the injected fault.
    EXPECT_TRUE(platform::consoleFlush());
    faulty.fail(Call::ConsoleWrite, 1, HostFault::IoError);
    platform::consoleWrite("lost");
    EXPECT_FALSE(platform::consoleFlush());
    // No fault is planned any more, so this false comes from the remembered loss and not from a
    // new failure.
    EXPECT_FALSE(platform::consoleFlush());
    faulty.fail(Call::ErrorWrite, 1, HostFault::IoError);
    platform::consoleErrorLine("talven-msg: not shown");
    EXPECT_EQ(faulty.count(Call::ErrorWrite), 1);
}

TEST(HostFault, AFailedSyncfsIsReportedAndTheNextFlushTriesAgain) {
    TempDir dir;
    FaultyOs faulty;
    platform::StorageFlush storage(dir.path());
    faulty.fail(Call::FlushStorage, 1, HostFault::IoError);
    EXPECT_FALSE(storage.flush());
    // The fault hit one call only. Unlike a lost console write, a failed storage flush is not
    // remembered, so the same object can succeed at the next try.
    EXPECT_TRUE(storage.flush());
}

} // namespace
