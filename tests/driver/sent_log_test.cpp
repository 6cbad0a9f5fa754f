// The sent-file log: how lines are matched and written, and that its in-memory index answers
// every lookup as a fresh read of the whole log would.
#include "driver/walk/sent_log.h"
#include "sandbox.h"
#include "text/ascii.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using driver::SentLog;

const std::string kCannotRead = "Unable to open log file for matching against earlier files";
const std::string kCannotWrite = "Unable to open log file for writing";

// Looks the file up in a log of `bytes` with a SentLog of its own; nothing may be printed.
bool foundIn(const std::string& bytes, const std::string& name, std::int64_t size) {
    driver::CollectedWarnings warnings;
    TempDir dir;
    dir.write("SENT.LOG", bytes);
    SentLog log(dir / "SENT.LOG", warnings);
    const bool found = log.contains(name, size);
    EXPECT_TRUE(warnings.lines().empty());
    return found;
}

TEST(SentLog, MatchesWholeNamesWithoutRegardToCaseAndExactSizes) {
    const std::string padding(124, ' ');
    struct Case {
        std::string log;
        const char* name;
        std::int64_t size;
        bool found;
        const char* why;
    } const cases[] = {
        {"", "A.ZIP", 1, false, "an empty log"},
        {"  REPORT.ZIP      12345\r\n", "REPORT.ZIP", 12345, true, "a line the system wrote"},
        {"report.zip 12345\r\n", "REPORT.ZIP", 12345, true, "a line written by hand"},
        {"REPORT.ZIP\t12345\n", "REPORT.ZIP", 12345, true, "a tab and an LF alone"},
        {"REPORT.ZIP 12345\r\n", "REPORT.ZI", 12345, false, "no prefix match"},
        {"REPORT.ZIP 12345\r\n", "REPORT.ZIP", 12346, false, "another size"},
        {"\r\n\r\ngarbage\r\nA.ZIP size\r\n  \t \r\nA.ZIP 7\r\nB.ZIP\r\n", "A.ZIP", 7, true,
         "blank and garbage lines around a match"},
        {"A.ZIP size\r\nB.ZIP\r\n", "A.ZIP", 0, false, "a line without a number"},
        {std::string(127, 'X') + "A.ZIP 100\r\n", "A.ZIP", 100, true,
         "the second 127-character piece of a long line"},
        {padding + "B.ZIP 100\r\n", "B.ZIP", 100, false, "a name cut by the piece boundary"},
        {std::string(122, ' ') + "\r\r\r\r\rA.ZIP 5\r\n", "A.ZIP", 5, false,
         "CR bytes are dropped before a piece is counted: the size falls into the next"},
        {"A.ZIP 1\r\n\x1A"
         "B.ZIP 2\r\n",
         "B.ZIP", 2, true, "the lines after a Ctrl-Z are read like all others"},
        {"A.ZIP 1\x1A"
         "B.ZIP 2\r\n",
         "A.ZIP", 1, true, "a Ctrl-Z ends the line it stands in"},
        {"A.ZIP 1\r\nB.ZIP 2", "B.ZIP", 2, true, "a last line without a line end"},
        {"BIG.ZIP 3221225472\r\n", "BIG.ZIP", 3221225472LL, true, "a size past 32 bits"},
        {"BIG.ZIP 3221225472\r\n", "BIG.ZIP", 3221225472LL - (1LL << 32), false,
         "sizes are not cut to 32 bits"},
        {"abcdefghijklm 5\r\n", "ABCDEFGHIJKLM", 5, true, "names over 12 characters"},
        {std::string("A.ZIP\0 9\r\n", 10), "A.ZIP", 9, false, "a line ends at a NUL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(foundIn(c.log, c.name, c.size), c.found);
    }
}

// With long names on, a line is one entry whatever its length; without, the 127-character
// pieces stay as they always were.
TEST(SentLog, WithLongNamesALineIsReadWhole) {
    driver::CollectedWarnings warnings;
    const std::string name = std::string(200, 'n') + ".tar.gz";
    TempDir dir;
    dir.write("SENT.LOG", std::string(127, 'X') + "A.ZIP 1\r\n" + name + " 9\r\n");
    SentLog whole(dir / "SENT.LOG", warnings, true);
    SentLog pieces(dir / "SENT.LOG", warnings, false);
    EXPECT_TRUE(whole.contains(text::upperAscii(name), 9));
    EXPECT_FALSE(whole.contains("A.ZIP", 1));
    EXPECT_FALSE(pieces.contains(name, 9));
    EXPECT_TRUE(pieces.contains("A.ZIP", 1));
}

TEST(SentLog, TheFirstAppendCreatesTheLogAndLaterLookupsSeeIt) {
    driver::CollectedWarnings warnings;
    TempDir dir;
    SentLog log(dir / "SENT.LOG", warnings);

    EXPECT_FALSE(log.contains("REPORT.ZIP", 12345));
    log.append({{"REPORT.ZIP", 12345}});
    EXPECT_TRUE(log.contains("REPORT.ZIP", 12345));
    log.append({{"BIG.ZIP", 3221225472LL}, {"b.zip", 7}});
    EXPECT_TRUE(log.contains("BIG.ZIP", 3221225472LL));
    EXPECT_TRUE(log.contains("B.ZIP", 7));

    EXPECT_TRUE(warnings.lines().empty());
    EXPECT_EQ(dir.read("SENT.LOG"), "  REPORT.ZIP      12345\r\n     BIG.ZIP 3221225472\r\n"
                                    "       b.zip          7\r\n");
}

// A cut last line or a Ctrl-Z at the end gets a line end before the first appended line, so
// that no damage of the log can hide a line a run appends.
TEST(SentLog, AppendedLinesNeverRunOnFromALogsDamagedEnd) {
    driver::CollectedWarnings warnings;
    const std::string appended = "       B.ZIP          2\r\n";
    struct Case {
        std::string log;
        std::string after;
        const char* why;
    } const cases[] = {
        {"A.ZIP 1\r\n", "A.ZIP 1\r\n" + appended, "after a whole line"},
        {"A.ZIP 1\r\n\x1A", "A.ZIP 1\r\n\x1A\r\n" + appended, "after a Ctrl-Z"},
        {"A.ZIP 1", "A.ZIP 1\r\n" + appended, "after a cut last line"},
        {"A.ZIP 1\r", "A.ZIP 1\r\r\n" + appended, "after a CR alone"},
        {"", appended, "in an empty log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        dir.write("SENT.LOG", c.log);
        SentLog log(dir / "SENT.LOG", warnings);

        EXPECT_EQ(log.contains("A.ZIP", 1), !c.log.empty());
        log.append({{"B.ZIP", 2}});
        EXPECT_TRUE(log.contains("B.ZIP", 2));
        EXPECT_EQ(dir.read("SENT.LOG"), c.after);
        EXPECT_TRUE(SentLog(dir / "SENT.LOG", warnings).contains("B.ZIP", 2)) << "read afresh";
    }
}

// The end is asked of the file when lines are appended, not remembered from the reading: a
// line cut after the log was read (an earlier append that met a full disk) is ended too.
TEST(SentLog, ALineCutAfterTheReadingIsEndedBeforeTheNextAppend) {
    driver::CollectedWarnings warnings;
    TempDir dir;
    dir.write("SENT.LOG", "A.ZIP 1\r\n");
    SentLog log(dir / "SENT.LOG", warnings);
    EXPECT_TRUE(log.contains("A.ZIP", 1));
    dir.write("SENT.LOG", "A.ZIP 1\r\n       B.ZI");

    log.append({{"C.ZIP", 3}});

    EXPECT_EQ(dir.read("SENT.LOG"), "A.ZIP 1\r\n       B.ZI\r\n       C.ZIP          3\r\n");
    EXPECT_TRUE(SentLog(dir / "SENT.LOG", warnings).contains("C.ZIP", 3));
}

TEST(SentLog, ALogThatCannotBeReadIsTriedAndReportedOnEveryLookup) {
    driver::CollectedWarnings warnings;
    TempDir dir;
    dir.makeDir("SENT.LOG");
    SentLog log(dir / "SENT.LOG", warnings);
    EXPECT_FALSE(log.contains("A.ZIP", 1));
    log.append({{"A.ZIP", 1}, {"B.ZIP", 2}});
    EXPECT_FALSE(log.contains("A.ZIP", 1));

    // The append is refused once for each file it was to record.
    EXPECT_EQ(warnings.lines(),
              (std::vector<std::string>{kCannotRead, kCannotWrite, kCannotWrite, kCannotRead}));
}

// The reading rules once more, written the plain way: DOS text mode with a Ctrl-Z as a line
// end, a 128-byte line buffer and "%s %ld", the whole log read again for every lookup.
bool freshReadContains(const std::string& bytes, const std::string& name, std::int64_t size) {
    std::string text;
    for (const char c : bytes) {
        if (c == '\x1A')
            text += '\n';
        else if (c != '\r')
            text += c;
    }
    // fgets with a 128-byte buffer: a longer line is read as pieces of 127 bytes.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::size_t length = std::min<std::size_t>(end + 1 - start, 127);
        pieces.push_back(text.substr(start, length));
        start += length;
    }
    bool found = false;
    for (const std::string& line : pieces) {
        char word[128];
        long long value = 0;
        if (std::sscanf(line.c_str(), "%127s %lld", word, &value) == 2 && std::strlen(word) <= 12 &&
            text::equalsIgnoringAsciiCase(word, name) && value == size)
            found = true;
        if (found)
            break;
    }
    return found;
}

std::string randomLogLine(std::mt19937& random) {
    static const char* const names[] = {"A.ZIP", "b.zip", "LONGNAME.TXT", "C"};
    static const std::int64_t sizes[] = {0, 7, 12345, 3221225472LL};
    const std::string name = names[random() % 4];
    const std::string size = std::to_string(sizes[random() % 4]);
    switch (random() % 8) {
    case 0:
        return std::string(random() % 140, ' ') + name + " " + size + "\r\n"; // maybe cut
    case 1:
        return name + "\t" + size + "\n";
    case 2:
        return "\r\n";
    case 3:
        return "garbage " + name + "\r\n";
    case 4:
        return random() % 4 == 0 ? "\x1A" : name + " " + size; // no line end
    default:
        return logLine(name, std::stoll(size));
    }
}

TEST(SentLog, AnswersEveryLookupAsAFreshReadOfTheLogWould) {
    driver::CollectedWarnings warnings;
    std::mt19937 random(20261222);
    static const char* const names[] = {"A.ZIP", "B.ZIP", "LONGNAME.TXT", "C"};
    static const std::int64_t sizes[] = {0, 7, 12345, 3221225472LL};
    for (int round = 0; round < 200; ++round) {
        TempDir dir;
        std::string bytes;
        for (unsigned lines = random() % 8; lines > 0; --lines)
            bytes += randomLogLine(random);
        dir.write("SENT.LOG", bytes);
        SentLog log(dir / "SENT.LOG", warnings);
        for (int step = 0; step < 12; ++step) {
            const std::string name = names[random() % 4];
            const std::int64_t size = sizes[random() % 4];
            if (random() % 3 == 0) {
                log.append({{name, size}});
                continue;
            }
            const std::string now = dir.read("SENT.LOG");
            ASSERT_EQ(bool(log.contains(name, size)), freshReadContains(now, name, size))
                << "round " << round << ", " << name << " " << size << ", log:\n"
                << now;
        }
    }
}

// A whole run with LOG_FILE naming a directory: every file is sent, with a warning at every
// lookup and, when the batch is recorded, one for every file the log could not take.
TEST(SentLogRun, ALogThatIsADirectoryWarnsForEveryFileAndTheRunSucceeds) {
    Sandbox sandbox;
    sandbox.drive.makeDir("WORK/TALVEN.LOG");
    sandbox.makeFile("OUT/B.ZIP", 1);
    sandbox.makeFile("OUT/C.ZIP", 2);

    const TalvenRun run = sandbox.run();

    EXPECT_EQ(linesAfterBanner(run.output),
              (std::vector<std::string>{kCannotRead, kCannotRead, kCannotWrite, kCannotWrite}));
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(sandbox.message("1.msg").subject, "C:\\OUT\\B.ZIP C:\\OUT\\C.ZIP ");
}

} // namespace
