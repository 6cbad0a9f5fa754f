// How single lookups read the file: line ends, comments, key and value cutting, occurrences.
#include "config/error_codes.h"
#include "config/symbvar.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One row of the table: file is written byte for byte, then key and occurrence are asked for once.
// expected is compared with the returned text and error with the reader's error after that lookup.
struct Lookup {
    std::string name;
    std::string file;
    std::string key;
    std::int16_t occurrence;
    std::string expected;
    std::int16_t error;
};

// Shown by the test's name already; this keeps the raw bytes of the case out of test lists.
void PrintTo(const Lookup& lookup, std::ostream* out) {
    *out << lookup.name;
}

// A row that must succeed: error is 0 after the lookup. An empty expected is a success too, as in
// EmptyValue, where the key is there but nothing follows the '='.
Lookup found(std::string name, std::string file, std::string key, std::int16_t occurrence,
             std::string expected) {
    return {std::move(name), std::move(file), std::move(key), occurrence, std::move(expected), 0};
}

// A row that must fail: get gives the not-found text rather than null, so the error code is what
// tells this from a setting whose value happens to be that text.
Lookup missing(std::string name, std::string file, std::string key, std::int16_t occurrence) {
    return {std::move(name), std::move(file),       std::move(key),
            occurrence,      "<Symbvar not found>", config::kNotFound};
}

// Three lines count for TO_ADDRESS: the first, the lower-case third and the last. The commented
// line and the one without '=' must not advance the count, so 2:250/3 is occurrence 3 and
// occurrence 4 is missing.
const std::string kThreeAddresses = "TO_ADDRESS=2:250/1\n"
                                    "FROM=1:1/1\n"
                                    "to_address = 2:250/2\n"
                                    "; TO_ADDRESS=9:9/9\n"
                                    "TO_ADDRESS 2:250/3\n" // no '=': not a setting
                                    "TO_ADDRESS=2:250/3\n";

// The first 255 characters of a 300-character line, then its remaining 45 with the LF.
const std::string kLongLine =
    "LONG=" + std::string(250, 'x') + "REST=" + std::string(39, 'y') + "\n";

// Builds three rows for each of the five marks, 15 in all: the mark makes a comment in the first
// column only, and one space or tab before it turns it into the start of a key.
std::vector<Lookup> commentCases() {
    std::vector<Lookup> cases;
    const std::string marks = ";:*+?";
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // The mark belongs to the key asked for, so ";KEY=value" would match by its text alone;
        // that it is not found shows the line was skipped.
        const std::string key = std::string(1, marks[i]) + "KEY";
        const std::string line = key + "=value\n";
        // gtest allows only letters, digits and underscores in these names, so the mark's index
        // stands in for the mark.
        const std::string id = "Mark" + std::to_string(i);
        cases.push_back(missing(id + "InFirstColumnIgnored", line, key, 1));
        cases.push_back(found(id + "AfterSpaceIsKey", " " + line, key, 1, "value"));
        cases.push_back(found(id + "AfterTabIsKey", "\t" + line, key, 1, "value"));
    }
    return cases;
}

// Some rows sit on the limit of 255 characters. In kLongLine, LONG= and its 250 x's fill the first
// piece, and REST is then found as a line of its own. In CrLfEndsFullPiece, 2 + 252 characters and
// the CR make 255, so the limit falls between CR and LF, which must not hide N=1.
std::vector<Lookup> lookupCases() {
    std::vector<Lookup> cases = {
        found("CrLfIsOneLineEnd", "A=1\r\nLOG_FILE=C:\\T.LOG\r\nB=2\r\n", "LOG_FILE", 1,
              "C:\\T.LOG"),
        found("TrailingBlanksKept", "LOG_FILE = C:\\T.LOG   \n", "LOG_FILE", 1, "C:\\T.LOG   "),
        found("TrailingTabKeptBeforeCrLf", "KEY=v\t\r\n", "KEY", 1, "v\t"),
        found("LowerCaseKeyLeadingBlanks", "  \t log_file=c:\\t.log\n", "LOG_FILE", 1, "c:\\t.log"),
        found("KeyPrefixDoesNotMatch", "LOG_FILEX=1\nLOG=2\nLOG_FILE=3\n", "LOG_FILE", 1, "3"),
        missing("LineWithoutEqualsIgnored", "LOG_FILE C:\\T.LOG\n", "LOG_FILE", 1),
        missing("EmptyFile", "", "KEY", 1),
        found("EqualsAndBlanksSkipped", "KEY = \t== =value\n", "KEY", 1, "value"),
        found("LaterEqualsStayInValue", "KEY==a=b\n", "KEY", 1, "a=b"),
        found("WordAfterBlankStartsValue", "KEY word = x\n", "KEY", 1, "word = x"),
        found("EmptyValue", "KEY=\nOTHER=1\n", "KEY", 1, ""),
        found("EmptyValueOnLastLine", "KEY=", "KEY", 1, ""),
        found("EmptyKey", "=v\n", "", 1, "v"),
        found("LastLineWithoutLineEnd", "A=1\nB=2", "B", 1, "2"),
        found("Occurrence1", kThreeAddresses, "TO_ADDRESS", 1, "2:250/1"),
        found("Occurrence2", kThreeAddresses, "TO_ADDRESS", 2, "2:250/2"),
        found("Occurrence3", kThreeAddresses, "TO_ADDRESS", 3, "2:250/3"),
        missing("Occurrence4", kThreeAddresses, "TO_ADDRESS", 4),
        missing("Occurrence0", kThreeAddresses, "TO_ADDRESS", 0),
        missing("OccurrenceNegative", kThreeAddresses, "TO_ADDRESS", -1),
        found("LongLineFirstPiece", kLongLine, "LONG", 1, std::string(250, 'x')),
        found("LongLineSecondPiece", kLongLine, "REST", 1, std::string(39, 'y')),
        found("CrLfEndsFullPiece", "K=" + std::string(252, 'x') + "\r\nN=1\n", "N", 1, "1"),
        found("LoneCrIsData", "KEY=a\rb\r\n", "KEY", 1, "a\rb"),
        found("CrAtEndOfFileIsData", "KEY=a\r", "KEY", 1, "a\r"),
        found("CtrlZIsData",
              "KEY=a\x1a"
              "b\nNEXT=2\n",
              "KEY", 1,
              "a\x1a"
              "b"),
        found("LinesAfterCtrlZRead", "A=\x1a\nNEXT=2\n", "NEXT", 1, "2"),
    };
    for (Lookup& c : commentCases())
        cases.push_back(std::move(c));
    return cases;
}

class SymbvarLookup : public testing::TestWithParam<Lookup> {};

TEST_P(SymbvarLookup, GivesValueAndError) {
    const Lookup& c = GetParam();
    TempDir dir;
    dir.write("robot.cnf", c.file);
    Symbvar reader((dir / "robot.cnf").c_str(), false);
    ASSERT_EQ(reader.error, config::kNoError);

    const char* value = reader.get(c.key.c_str(), c.occurrence);
    // A null here would mean that the file could not be opened; it has to stop the test, as no
    // std::string may be built from null.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string(value), c.expected);
    EXPECT_EQ(reader.error, c.error);
}

// The row's name becomes the test's name, so names must be unique across both tables.
INSTANTIATE_TEST_SUITE_P(Files, SymbvarLookup, testing::ValuesIn(lookupCases()),
                         [](const testing::TestParamInfo<Lookup>& info) {
                             return info.param.name;
                         });

} // namespace
