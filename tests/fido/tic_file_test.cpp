// The file echo toolkit: the CRC-32 a TIC carries, the TIC's bytes, the time in words of its
// Path line, and the descriptions of a FILES.BBS listing.
#include "fido/crc32.h"
#include "fido/files_bbs.h"
#include "fido/tic_file.h"
#include "fido/tic_reader.h"
#include "fido/version.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the file echo functions against fixed values, from the checksum and the time in words up
// to whole TIC texts and a file listing. typicalTic supplies the record that the writer tests turn
// into text with ticText; the reader test passes such a text on to readTic and compares the fields
// with those written. The last test gives readTic a text made by hand, with faults the writer
// would not produce.
TEST(Crc32, GivesTheCheckValuesAndSumsInBlocksAsInOne) {
    const struct {
        std::string bytes;
        const char* crc;
    } cases[] = {
        {"", "00000000"},
        {"123456789", "CBF43926"},
        {"a", "E8B7BE43"},
        {std::string(1, '\0'), "D202EF8D"},
        {"The quick brown fox jumps over the lazy dog", "414FA339"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        fido::Crc32 whole;
        whole.add(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(fido::crcText(whole.value()), c.crc);
        // Adding one byte at a time must carry the running sum from call to call. For the empty
        // string add is never called here, so a fresh Crc32 has to give 0 as well.
        fido::Crc32 pieces;
        for (const char byte : c.bytes)
            pieces.add(&byte, 1);
        EXPECT_EQ(pieces.value(), whole.value());
    }
}

// A day below 10 is padded with a space, hence the two spaces in "Jan  1". The other times cover
// 29 February in 2000, a century year that is a leap year, and the last second of 2026.
TEST(UtcWords, NamesTheDayTheDateAndTheTimeInUtc) {
    EXPECT_EQ(fido::utcWords(0), "Thu Jan  1 00:00:00 1970 UTC");
    EXPECT_EQ(fido::utcWords(1700000000), "Tue Nov 14 22:13:20 2023 UTC");
    EXPECT_EQ(fido::utcWords(951782400), "Tue Feb 29 00:00:00 2000 UTC");
    EXPECT_EQ(fido::utcWords(1798761599), "Thu Dec 31 23:59:59 2026 UTC");
}

// Leaves the area description, long name, long description and password empty, so that a test can
// show these lines absent or set them itself. The date and the time in the path differ, which
// makes a mix-up of the two visible.
fido::TicFile typicalTic() {
    fido::TicFile tic;
    tic.area = "NODEDIFF";
    tic.origin = "2:250/100";
    tic.from = "2:250/100";
    tic.to = "2:250/1";
    tic.file = "NODEDIFF.023";
    tic.size = 104;
    tic.crc = 0xCBF43926u;
    tic.date = 1798700000;
    tic.description = "Nodediff for day 23";
    // The value begins with "by" itself; the writer puts only the keyword Created before it.
    tic.created = "by " + std::string(fido::kProgramName);
    tic.path = {{"2:250/100", 1798761599, fido::utcWords(1798761599)}};
    tic.seenBy = {"2:250/100", "2:250/1"};
    return tic;
}

TEST(TicFile, WritesEveryKeywordInItsOrderWithCrLf) {
    // Each Seenby address gets a line of its own, and the optional keywords left empty in
    // typicalTic give no line at all, not even a bare keyword.
    const std::string expected = "Area NODEDIFF\r\n"
                                 "Origin 2:250/100\r\n"
                                 "From 2:250/100\r\n"
                                 "To 2:250/1\r\n"
                                 "File NODEDIFF.023\r\n"
                                 "Size 104\r\n"
                                 "Crc CBF43926\r\n"
                                 "Date 1798700000\r\n"
                                 "Desc Nodediff for day 23\r\n"
                                 "Created by " +
                                 std::string(fido::kProgramName) +
                                 "\r\n"
                                 "Path 2:250/100 1798761599 Thu Dec 31 23:59:59 2026 UTC\r\n"
                                 "Seenby 2:250/100\r\n"
                                 "Seenby 2:250/1\r\n";
    EXPECT_EQ(fido::ticText(typicalTic()), expected);
}

TEST(TicFile, OptionalKeywordsAppearOnlyWithAValueAndNoValueSplitsItsLine) {
    fido::TicFile tic = typicalTic();
    tic.areaDescription = "Daily nodelist differences";
    tic.longFile = "nodelist-difference-023.txt";
    // The carriage return inside the second line must come out as a space. Left as it is, it would
    // end the line for readTic, which would then take "line" for a keyword.
    tic.longDescription = {"first line", "second\rline"};
    tic.password = "SECRET";
    // A checksum with leading zeros is still written with eight digits: 0xABCD becomes 0000ABCD.
    tic.crc = 0x0000ABCDu;
    tic.to.clear();
    const std::string text = fido::ticText(tic);
    // The search takes in the line before as well, so it checks the place of the optional line and
    // not just its presence.
    EXPECT_NE(text.find("Area NODEDIFF\r\nAreadesc Daily nodelist differences\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("File NODEDIFF.023\r\nLfile nodelist-difference-023.txt\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Crc 0000ABCD\r\n"), std::string::npos);
    EXPECT_NE(text.find("Desc Nodediff for day 23\r\nLdesc first line\r\nLdesc second line\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("To "), std::string::npos);
    // The password line is the last one; "Pw SECRET" with its CR LF is 9 + 2 = 11 bytes.
    EXPECT_EQ(text.substr(text.size() - 11), "Pw SECRET\r\n");
}

TEST(FileListing, TakesEachNamesDescriptionWithItsContinuationLines) {
    // Covers the ways a description goes on: an indented line, or one that starts with + or |. The
    // indented line after the rule belongs to no entry and must not reach news.txt. The literal is
    // split after \x1A because the A of AFTER is a hex digit and would be read as part of the
    // escape.
    const std::string listing = "; a comment\r\n"
                                "NODEDIFF.023  Nodediff for day 23\r\n"
                                "              of the year 2026\r\n"
                                "news.txt\tThis week's news\n"
                                "+ in two lines\n"
                                "| and a third\n"
                                "\r\n"
                                "-------- a rule\r\n"
                                "   a line that continues nothing above it\r\n"
                                "EMPTY.ZIP\r\n"
                                "NODEDIFF.023  a second entry of the name\r\n"
                                "\x1A"
                                "AFTER.ZIP  past the end\r\n";
    const auto entries = fido::readFileListing(listing);
    // Three names remain: the second NODEDIFF.023 neither adds an entry nor replaces the first,
    // and what follows the 0x1A byte is not read. EMPTY.ZIP counts although it has no description.
    ASSERT_EQ(entries.size(), 3U);
    const fido::FileDescription& diff = entries.at("NODEDIFF.023");
    EXPECT_EQ(diff.firstLine, "Nodediff for day 23");
    EXPECT_EQ(diff.moreLines, std::vector<std::string>{"of the year 2026"});
    // Names are stored in upper case, so news.txt is looked up as NEWS.TXT.
    const fido::FileDescription& news = entries.at("NEWS.TXT");
    EXPECT_EQ(news.firstLine, "This week's news");
    // The extra parentheses keep the preprocessor from taking the comma between the braces as one
    // between macro arguments.
    EXPECT_EQ(news.moreLines, (std::vector<std::string>{"in two lines", "and a third"}));
    EXPECT_EQ(entries.at("EMPTY.ZIP").firstLine, "");
    EXPECT_EQ(entries.count("AFTER.ZIP"), 0U);
}

TEST(TicReader, ReadsBackEveryKeywordTheWriterWrote) {
    // Sets every optional field, so that each keyword is present in the text. The long description
    // holds no line end here, since the writer would change it and the comparison below would
    // fail.
    fido::TicFile written = typicalTic();
    written.areaDescription = "Daily nodelist differences";
    written.longFile = "nodelist-difference-023.txt";
    written.longDescription = {"first line", "second line"};
    written.password = "SECRET";

    const fido::TicReading reading = fido::readTic(fido::ticText(written));

    EXPECT_FALSE(reading.damaged());
    EXPECT_TRUE(reading.unknown.empty());
    const fido::TicFile& read = reading.tic;
    EXPECT_EQ(read.area, written.area);
    EXPECT_EQ(read.areaDescription, written.areaDescription);
    EXPECT_EQ(read.origin, written.origin);
    EXPECT_EQ(read.from, written.from);
    EXPECT_EQ(read.to, written.to);
    EXPECT_EQ(read.file, written.file);
    EXPECT_EQ(read.longFile, written.longFile);
    EXPECT_EQ(read.size, written.size);
    EXPECT_EQ(read.crc, written.crc);
    EXPECT_EQ(read.date, written.date);
    EXPECT_EQ(read.description, written.description);
    EXPECT_EQ(read.longDescription, written.longDescription);
    EXPECT_EQ(read.created, written.created);
    // Stops the test before path[0] is used on an empty list.
    ASSERT_EQ(read.path.size(), 1U);
    EXPECT_EQ(read.path[0].address, "2:250/100");
    EXPECT_EQ(read.path[0].time, 1798761599);
    EXPECT_EQ(read.path[0].words, "Thu Dec 31 23:59:59 2026 UTC");
    EXPECT_EQ(read.seenBy, written.seenBy);
    EXPECT_EQ(read.password, written.password);
}

TEST(TicReader, TakesAnyCaseAndLineEndAndNamesWhatIsMissingOrUnreadable) {
    // One text mixes the three line ends LF, CR and CR LF. FULLNAME fills the same field as the
    // writer's Lfile.
    const fido::TicReading reading =
        fido::readTic("area NODEDIFF\nFULLNAME a-long-name.txt\rfrom 2:250/100\r\n"
                      "File\r\nCrc 12345\r\nSize many\r\nMagic NODEDIFF\r\n");
    EXPECT_EQ(reading.tic.area, "NODEDIFF");
    EXPECT_EQ(reading.tic.longFile, "a-long-name.txt");
    EXPECT_EQ(reading.tic.from, "2:250/100");
    // File counts as missing because its line has no value. Crc is listed both here and as
    // malformed, since five digits give no usable checksum, while Size is only malformed. To is
    // absent from the text too but is not reported.
    EXPECT_EQ(reading.missing,
              (std::vector<std::string>{"Origin", "File", "Crc", "Path", "Seenby"}));
    EXPECT_EQ(reading.malformed, (std::vector<std::string>{"Crc", "Size"}));
    // An unknown keyword is kept with its value and spelling instead of being dropped.
    ASSERT_EQ(reading.unknown.size(), 1U);
    EXPECT_EQ(reading.unknown[0].keyword, "Magic");
    EXPECT_EQ(reading.unknown[0].value, "NODEDIFF");
    EXPECT_TRUE(reading.damaged());
    // Hex digits in lower case are accepted, and the value is read even though the other keywords
    // are absent.
    EXPECT_EQ(fido::readTic("Crc cbf43926\r\n").tic.crc, 0xCBF43926u);
}

} // namespace
