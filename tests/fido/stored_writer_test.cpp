/*
 * Writes stored messages and checks the file byte by byte, or that nothing was left when writing
 * failed. writeStored puts out the 190-byte header, the kludge lines that are not empty, the text
 * and a closing NUL, and it refuses a path where something already exists. It takes a path or uses
 * the one the message remembers. Failures show in `error`, and each test works in its own
 * temporary directory, so an empty directory proves that no temporary file stayed behind.
 */
#include "fido/fido_message.h"
#include "message_samples.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using fido_test::sampleMessage;

TEST(StoredWriter, WritesHeaderKludgeLinesBodyAndNul) {
    const TempDir dir;
    FidoMessage message = sampleMessage();
    message.writeStored((dir / "18.msg").c_str());
    EXPECT_EQ(message.error, fido::kNoError);

    const std::string file = dir.read("18.msg");
    EXPECT_EQ(file, fido_test::sampleStoredFile());
    // Stops the test before the indexing below could run past the end of a short file.
    ASSERT_GT(file.size(), 176u);
    EXPECT_EQ(file[174], '\x2C'); // destNet 300, low byte first
    EXPECT_EQ(file[175], '\x01');
    // The sender fills 35 characters, so byte 35 is the single NUL that ends the field.
    EXPECT_EQ(file[35], '\0');
}

TEST(StoredWriter, WritesTheMinimalMessageAs191Bytes) {
    const TempDir dir;
    FidoMessage message;
    // The empty text is needed, because a message with a null text is not written. The file is
    // then the 190 header bytes and the text's NUL.
    message.setText("");
    message.writeStored((dir / "1.msg").c_str());
    EXPECT_EQ(message.error, fido::kNoError);
    EXPECT_EQ(dir.read("1.msg"), std::string(191, '\0'));
}

// The destination has no point, so makeTopt leaves its line empty and the file has no trace of it.
// The unset origin appears as 0:0/0, and a null PID gives the toolkit's own name.
TEST(StoredWriter, LeavesOutEmptyKludgeLines) {
    const TempDir dir;
    FidoMessage message;
    message.setDestination(FidoAddress("2:250/1"));
    message.makeIntl();
    message.makeTopt();
    message.makePid(nullptr);
    message.setText("body");
    message.writeStored((dir / "2.msg").c_str());
    EXPECT_EQ(dir.read("2.msg").substr(190),
              std::string("\1INTL 2:250/1 0:0/0\r\n\1PID TALVEN 0.99\r\nbody") + '\0');
}

// A message that cannot be written whole leaves nothing behind: no part of it under its name
// and no temporary file.
TEST(StoredWriter, WithoutTextFailsWith103AndLeavesNothing) {
    const TempDir dir;
    FidoMessage message = sampleMessage();
    // Null means no text at all and makes the write fail, while an empty string would be written.
    message.setText(nullptr);
    message.writeStored((dir / "3.msg").c_str());
    EXPECT_EQ(message.error, fido::kCannotWrite);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Three kinds of clash: the same name, a name that differs only in case, and a directory. All are
// refused with the same code.
TEST(StoredWriter, NeverTouchesAnythingThatExists) {
    const TempDir dir;
    // The NUL inside, kept by the count 14, shows that the files are compared beyond the end of a
    // C string.
    const std::string precious("precious\0bytes", 14);
    dir.write("18.msg", precious);
    dir.write("19.MSG", precious);
    dir.makeDir("20.msg");
    for (const char* name : {"18.msg", "19.msg", "20.msg"}) {
        SCOPED_TRACE(name);
        FidoMessage message = sampleMessage();
        message.writeStored((dir / name).c_str());
        EXPECT_EQ(message.error, fido::kAlreadyExists);
    }
    EXPECT_EQ(dir.read("18.msg"), precious);
    EXPECT_EQ(dir.read("19.MSG"), precious);
    // Where file names are case-sensitive, 19.msg could be created beside 19.MSG, so its absence
    // is checked as well.
    EXPECT_FALSE(dir.exists("19.msg"));
}

TEST(StoredWriter, KeepsThePathAsItsFileName) {
    const TempDir dir;
    FidoMessage message = sampleMessage();
    message.writeStored((dir / "4.msg").c_str());
    EXPECT_STREQ(message.getFileName(), (dir / "4.msg").c_str());
    // Without a path the remembered one is used. It now names the file just written, so the
    // refusal shows that the name was kept.
    message.writeStored();
    EXPECT_EQ(message.error, fido::kAlreadyExists);
}

// A missing directory and a message that was never given a name end in the same code.
TEST(StoredWriter, ReportsAFileThatCannotBeCreatedAs101) {
    const TempDir dir;
    FidoMessage message = sampleMessage();
    message.writeStored((dir / "missing/5.msg").c_str());
    EXPECT_EQ(message.error, fido::kCannotOpen);
    FidoMessage unnamed = sampleMessage();
    unnamed.writeStored();
    EXPECT_EQ(unnamed.error, fido::kCannotOpen);
}

// A file size limit stands in for a full disk: the whole message fits the stream's buffer,
// so the failure shows only when the file is flushed at its close.
TEST(StoredWriter, ReportsAFailedFinalFlushAs103) {
    const TempDir dir;
    FidoMessage message = sampleMessage();
    {
        // One hundred bytes are less than the header alone, so no message fits. The limit ends
        // with the block, before the directory is looked at.
        const ScopedFileSizeLimit limit(100);
        ASSERT_TRUE(limit.applied());
        message.writeStored((dir / "6.msg").c_str());
    }
    EXPECT_EQ(message.error, fido::kCannotWrite);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
