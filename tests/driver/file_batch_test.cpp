// FileBatch in-process: where a subject is full, which names can never join one, the file list
// it writes into the text, and the text limit that ends a run.
#include "driver/walk/file_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using driver::FileBatch;

// The line the run prints when the text outgrows its limit. The same words are expected whether
// start() or add() was the call that failed.
constexpr const char* kTooLong = "Fatal: Too long message. Aborting...";

// A subject holds entries "<scan directory><name> " while they stay under 71 characters.
TEST(FileBatch, TheSubjectTakesEntriesWhileTheyStayUnder71Characters) {
    // Both answers are given for each name, because they differ in kind: a name too long fits no
    // batch from this directory, while a full batch only means the name has to wait for the next
    // one. In these cases an empty batch is never full, even for a name that is too long.
    struct Case {
        const char* what;
        std::string scanDirectory;
        std::vector<std::string> before; // already in the batch
        std::string name;
        bool nameTooLong;
        // The blank after an entry counts here, though not for nameTooLong. With "D:\A " (5
        // characters) in the batch, a name of 61 ends at 5 + 3 + 61 + 1 = 70 and fits; one of 62
        // ends at 71 and does not. In "C:\IN\" an 8.3 entry takes 6 + 12 + 1 = 19, so three make
        // 57 and a fourth would make 76.
        bool full;
    } const cases[] = {
        {"an empty batch takes a long name", "D:\\", {}, std::string(67, 'N'), false, false},
        {"a path of 71 characters never fits", "D:\\", {}, std::string(68, 'N'), true, false},
        {"a name of 64 fits a longer directory",
         "C:\\IN\\",
         {},
         std::string(64, 'N'),
         false,
         false},
        {"one of 65 does not", "C:\\IN\\", {}, std::string(65, 'N'), true, false},
        {"an entry ending at 70 still fits", "D:\\", {"A"}, std::string(61, 'N'), false, false},
        {"an entry ending at 71 does not", "D:\\", {"A"}, std::string(62, 'N'), false, true},
        {"three 8.3 entries leave room for no fourth",
         "C:\\IN\\",
         {"AAAAAAAA.ZIP", "BBBBBBBB.ZIP", "CCCCCCCC.ZIP"},
         "DDDDDDDD.ZIP",
         false,
         true},
        {"two leave room for a third",
         "C:\\IN\\",
         {"AAAAAAAA.ZIP", "BBBBBBBB.ZIP"},
         "CCCCCCCC.ZIP",
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the file list and with a short letter, the text stays far from its own limit, so
        // only the subject decides the answers.
        FileBatch batch(c.scanDirectory, "letter", false);
        ASSERT_FALSE(batch.start().isFatal());
        for (const std::string& name : c.before)
            ASSERT_FALSE(batch.add(name, 1).isFatal());
        EXPECT_EQ(batch.isNameTooLong(c.name), c.nameTooLong);
        EXPECT_EQ(batch.isFullFor(c.name), c.full);
    }
}

TEST(FileBatch, SubjectFilesAndTextFollowTheFilesAdded) {
    const std::string header = "\r\n\r\n***\r\n\r\nAttached files\r\n--------------\r\n"
                               "\r\nFile name           Size\r\n"
                               "------------  ----------\r\n";
    struct Case {
        const char* what;
        bool withFileList;
        // Sizes need 64 bits: 12345678901 is past what 32 bits hold. Its 11 digits also overflow
        // the column of 10, which must widen and not cut the number.
        std::vector<std::pair<std::string, std::int64_t>> files;
        std::string subject;
        std::string text;
    } const cases[] = {
        {"no file list: the letter alone",
         false,
         {{"A.ZIP", 5}, {"B.TXT", 7}},
         "C:\\IN\\A.ZIP C:\\IN\\B.TXT ",
         "Dear sysop"},
        {"file list: names right-aligned in 12, sizes in 10",
         true,
         {{"A.ZIP", 5}, {"AAAAAAAA.ZIP", 1234567890}},
         "C:\\IN\\A.ZIP C:\\IN\\AAAAAAAA.ZIP ",
         "Dear sysop" + header + "       A.ZIP           5\r\n" + "AAAAAAAA.ZIP  1234567890\r\n"},
        {"file list: a long name and a large size take more room",
         true,
         {{"a-long-file-name.tar.gz", 12345678901}},
         "C:\\IN\\a-long-file-name.tar.gz ",
         "Dear sysop" + header + "a-long-file-name.tar.gz  12345678901\r\n"},
        {"file list with no file yet: the header", true, {}, "", "Dear sysop" + header},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileBatch batch("C:\\IN\\", "Dear sysop", c.withFileList);
        ASSERT_FALSE(batch.start().isFatal());
        for (const auto& [name, size] : c.files)
            ASSERT_FALSE(batch.add(name, size).isFatal());
        // Every entry ends in a blank, the last one too, so the subject is compared with its
        // trailing blank.
        EXPECT_EQ(batch.subject(), c.subject);
        EXPECT_EQ(batch.text(), c.text);
        EXPECT_EQ(batch.isEmpty(), c.files.empty());
        ASSERT_EQ(batch.files().size(), c.files.size());
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            EXPECT_EQ(batch.files()[i].name, c.files[i].first);
            EXPECT_EQ(batch.files()[i].size, c.files[i].second);
        }
        // A new start forgets the files and goes back to the letter and header.
        ASSERT_FALSE(batch.start().isFatal());
        EXPECT_TRUE(batch.isEmpty());
        EXPECT_TRUE(batch.files().empty());
        EXPECT_EQ(batch.text(), "Dear sysop" + (c.withFileList ? header : std::string()));
    }
}

// The text may reach 8192 bytes exactly; one byte more ends the run, at start or at add.
TEST(FileBatch, TheTextLimitIs8192Bytes) {
    // The bytes of the header in the test above, each line end counted as two: 11 up to the stars
    // and blank line, 16 for the title, 16 for its rule, 2 for the empty line, then 26 for each of
    // the two column lines.
    constexpr std::size_t kHeader = 97;
    // 12 for the name, 2 blanks, 10 for the size and 2 for the line end.
    constexpr std::size_t kRow = 26; // an 8.3 name and a small size
    struct Case {
        const char* what;
        std::size_t letterLength;
        bool withFileList;
        // When this is set, addFails is not looked at, since the case ends at start(). The header
        // alone can fail a start: a letter of 8096 and 97 of header make 8193.
        bool startFails;
        bool addFails;
    } const cases[] = {
        {"a letter of 8192 without the list", 8192, false, false, false},
        {"letter and header at 8192", 8192 - kHeader, true, false, true},
        {"letter and header past 8192", 8192 - kHeader + 1, true, true, false},
        {"letter, header and row at 8192", 8192 - kHeader - kRow, true, false, false},
        {"letter, header and row past 8192", 8192 - kHeader - kRow + 1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileBatch batch("C:\\IN\\", std::string(c.letterLength, 'x'), c.withFileList);
        const driver::Status started = batch.start();
        ASSERT_EQ(started.isFatal(), c.startFails);
        if (c.startFails) {
            EXPECT_EQ(started.line(), kTooLong);
            continue;
        }
        // The name fills its 12 columns and the size fits in its 10, so with the list on this adds
        // exactly kRow bytes. Without the list it adds no text, which is why a letter of 8192
        // still takes a file.
        const driver::Status added = batch.add("AAAAAAAA.ZIP", 10);
        ASSERT_EQ(added.isFatal(), c.addFails);
        if (c.addFails) {
            EXPECT_EQ(added.line(), kTooLong);
        } else {
            // Both cases that get here end at exactly 8192 bytes, so this also fails if kTextLimit
            // is ever set lower than the figure the cases use.
            EXPECT_LE(batch.text().size(), driver::kTextLimit);
        }
    }
}

} // namespace
