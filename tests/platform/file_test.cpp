/*
 * Checks platform::File and its helpers by opening DOS-style paths and comparing what comes back
 * with the bytes on the host. The fixture maps drive C to a temporary directory of the test's own,
 * so a test can lay down a file by its host name, open it through drive C in another case, and
 * read the result back past the layer. Writes are buffered, and a CreateNewBinary file takes its
 * name only at the close, so several tests look to close() and nameWasTaken() for failures that
 * open() and write() do not show.
 */
#include "drive_env.h"
#include "platform/file.h"
#include "platform/new_file.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

std::string readAll(platform::File& file) {
    std::string text;
    // Four bytes force several reads, so that dropped carriage returns and the Control-Z fall at
    // different places in the buffer.
    char buffer[4];
    while (const std::size_t got = file.read(buffer, sizeof buffer))
        text.append(buffer, got);
    return text;
}

class FileTest : public ::testing::Test {
  protected:
    // The body runs once both members are built; at the end dir_ goes first and drives_ then
    // restores the old mapping, the reverse of their declaration.
    FileTest() { drives_.map('C', dir_.path()); }

    CleanDriveMapping drives_;
    TempDir dir_;
};

TEST_F(FileTest, TextReadDropsCarriageReturnsAndStopsAtControlZ) {
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the a
    // and f of "after" would be read as part of the number.
    dir_.write("log.txt", "one\r\ntwo\r\r\nthree\x1A"
                          "after\r\n");

    platform::File text("C:\\LOG.TXT", platform::FileMode::ReadText);
    ASSERT_TRUE(text.isOpen());
    EXPECT_EQ(readAll(text), "one\ntwo\nthree");
    EXPECT_EQ(text.readByte(), -1);
    EXPECT_FALSE(text.failed());
    EXPECT_TRUE(text.endedAtControlZ());

    platform::File bytes("C:\\LOG.TXT", platform::FileMode::ReadBinary);
    EXPECT_EQ(readAll(bytes), "one\r\ntwo\r\r\nthree\x1A"
                              "after\r\n");
    EXPECT_FALSE(bytes.endedAtControlZ());
}

TEST_F(FileTest, TextAppendWritesCarriageReturnLineFeed) {
    {
        platform::File log("C:\\SENT.LOG", platform::FileMode::AppendText);
        // The first write leaves B.ZIP without a line end; of the two line feeds in the next, one
        // ends that line and the other makes an empty one, each stored as CR LF.
        EXPECT_TRUE(log.write("A.ZIP 10\nB.ZIP"));
        EXPECT_TRUE(log.write("\n\n"));
        EXPECT_TRUE(log.close());
    }
    platform::File again("C:\\sent.log", platform::FileMode::AppendText);
    EXPECT_TRUE(again.write("C.ZIP 3\n"));
    EXPECT_TRUE(again.close());
    EXPECT_EQ(dir_.read("SENT.LOG"), "A.ZIP 10\r\nB.ZIP\r\n\r\nC.ZIP 3\r\n");
}

TEST_F(FileTest, BinarySeekAndPosition) {
    dir_.write("data.bin", "0123456789");
    platform::File file("C:\\DATA.BIN", platform::FileMode::ReadBinary);
    // Each digit equals its offset, so the byte at 7 must be '7', and reading it moves the
    // position to 8.
    EXPECT_TRUE(file.seek(7));
    EXPECT_EQ(file.position(), 7);
    EXPECT_EQ(file.readByte(), '7');
    EXPECT_EQ(file.position(), 8);

    platform::File text("C:\\DATA.BIN", platform::FileMode::ReadText);
    EXPECT_FALSE(text.seek(1));
}

TEST_F(FileTest, CreateNewNeverTouchesAnExistingFile) {
    dir_.write("18.msg", "stored message");

    // The lookup finds 18.msg for 18.MSG, so exclusive creation sees it.
    for (const char* path : {"C:\\18.MSG", "C:\\18.msg"}) {
        SCOPED_TRACE(path);
        platform::File file(path, platform::FileMode::CreateNewBinary);
        // The open and the write go through although the name is taken; the clash comes out at the
        // close.
        EXPECT_TRUE(file.write("other"));
        EXPECT_FALSE(file.close());
        EXPECT_TRUE(file.nameWasTaken());
    }
    EXPECT_EQ(dir_.read("18.msg"), "stored message");

    platform::File file;

    ASSERT_TRUE(file.open("C:\\19.MSG", platform::FileMode::CreateNewBinary));
    EXPECT_TRUE(file.write("new"));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(dir_.read("19.MSG"), "new");
}

TEST_F(FileTest, NewFilesGetMode0666LessTheUmask) {
    // The umask belongs to the whole process and must cover the close too, since the new file gets
    // its name there; 0666 without the bits of 027 is 0640. It is put back before the first
    // assertion that can leave the test.
    const mode_t old = umask(027);
    EXPECT_TRUE(platform::createEmptyFile("C:\\EMPTY.FLG"));
    platform::File created("C:\\NEW.MSG", platform::FileMode::CreateNewBinary);
    created.close();
    umask(old);

    for (const char* name : {"EMPTY.FLG", "NEW.MSG"}) {
        struct stat info;
        ASSERT_EQ(stat((dir_ / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u) << name;
    }
}

TEST_F(FileTest, CreateEmptyFileTruncates) {
    dir_.write("dbridge.rsn", "old");
    EXPECT_TRUE(platform::createEmptyFile("C:\\DBRIDGE.RSN"));
    EXPECT_EQ(dir_.read("dbridge.rsn"), "");
}

// A file-size limit refuses the bytes only when the buffer is flushed.
TEST_F(FileTest, CloseReportsAFailedFinalFlush) {
    platform::File full("C:\\FULL.MSG", platform::FileMode::CreateBinary);
    ASSERT_TRUE(full.isOpen());
    EXPECT_TRUE(full.write("message"));
    bool closed = true;
    {
        // Seven buffered bytes meet a limit of three. The block ends before the expectations, so
        // that the limit binds only the close.
        const ScopedFileSizeLimit limit(3);
        ASSERT_TRUE(limit.applied());
        closed = full.close();
    }
    EXPECT_FALSE(closed);
    EXPECT_TRUE(full.failed());
}

// None of these opens may block or read on forever; each counts as a file that is not there.
TEST_F(FileTest, OnlyRegularFilesAndTheNullDeviceOpen) {
    dir_.makeDir("netmail");
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0666), 0);
    platform::File file;
    for (const char* path : {"C:\\NETMAIL", "C:\\FIFO", "/dev/zero"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(file.open(path, platform::FileMode::ReadText));
        EXPECT_FALSE(file.open(path, platform::FileMode::ReadBinary));
    }
    for (const char* path : {"C:\\NETMAIL", "C:\\FIFO", "/dev/zero", "/dev/full"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(file.open(path, platform::FileMode::AppendText));
        EXPECT_FALSE(file.open(path, platform::FileMode::CreateBinary));
    }
    ASSERT_TRUE(file.open("/dev/null", platform::FileMode::ReadBinary));
    EXPECT_EQ(file.readByte(), -1);
    EXPECT_FALSE(file.failed());
    ASSERT_TRUE(file.open("/dev/null", platform::FileMode::AppendText));
    EXPECT_TRUE(file.write("gone\n"));
    // Linux answers fsync on /dev/null with EINVAL, so sync() must not take that for a lost write.
    EXPECT_TRUE(file.sync());
    EXPECT_TRUE(file.close());
}

TEST_F(FileTest, TextReadResumesAfterControlZ) {
    dir_.write("log.txt", "one\x1Atwo\r\n");
    platform::File text("C:\\LOG.TXT", platform::FileMode::ReadText);
    EXPECT_EQ(readAll(text), "one");
    // Reading goes on at the byte after the mark, so "two" and its line end are what is left.
    text.resumeAfterControlZ();
    EXPECT_FALSE(text.endedAtControlZ());
    EXPECT_EQ(readAll(text), "two\n");
}

// The new file is invisible under its name until the close, and a file that takes the name
// meanwhile is neither replaced nor changed.
TEST_F(FileTest, CreateNewAppearsWholeAtTheCloseOrNotAtAll) {
    platform::File file("C:\\20.MSG", platform::FileMode::CreateNewBinary);
    ASSERT_TRUE(file.isOpen());
    EXPECT_TRUE(file.write("whole message"));
    EXPECT_FALSE(dir_.exists("20.MSG"));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(dir_.read("20.MSG"), "whole message");

    ASSERT_TRUE(file.open("C:\\21.MSG", platform::FileMode::CreateNewBinary));
    EXPECT_TRUE(file.write("late"));
    dir_.write("21.MSG", "first");
    EXPECT_FALSE(file.close());
    EXPECT_TRUE(file.nameWasTaken());
    EXPECT_EQ(dir_.read("21.MSG"), "first");

    {
        platform::File dropped("C:\\22.MSG", platform::FileMode::CreateNewBinary);
        EXPECT_TRUE(dropped.write("never closed"));
    }
    EXPECT_FALSE(dir_.exists("22.MSG"));

    // Hidden names are listed too, so a temporary left by the refused 21.MSG or the dropped 22.MSG
    // would show.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"20.MSG", "21.MSG"}));
}

TEST_F(FileTest, LeftoverTemporariesAreRemoved) {
    dir_.write("netmail/.talven.4242.0", "cut message");
    dir_.write("netmail/.hidden", "kept");
    dir_.write("netmail/5.msg", "kept");
    platform::removeLeftoverTemporaries("C:\\NETMAIL");
    EXPECT_FALSE(dir_.exists("netmail/.talven.4242.0"));
    EXPECT_TRUE(dir_.exists("netmail/.hidden"));
    EXPECT_TRUE(dir_.exists("netmail/5.msg"));
}

TEST_F(FileTest, NothingOnAnUnmappedDrive) {
    // No TALVEN_DRIVE_Q is set here, so the open fails, and a File that is not open must refuse
    // writes and reads.
    platform::File file;
    EXPECT_FALSE(file.open("Q:\\X.MSG", platform::FileMode::CreateBinary));
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(platform::createEmptyFile("Q:\\X.MSG"));
    EXPECT_EQ(file.readByte(), -1);
}

} // namespace
