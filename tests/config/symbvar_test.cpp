// Symbvar in per-lookup mode beyond single lookups: walking a key's occurrences, a missing
// file, the shared result buffer, copies and DOS names.
#include "config/error_codes.h"
#include "config/symbvar.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The text a failed lookup returns; config::kNotFound is the error code that goes with it.
const std::string kNotFound = "<Symbvar not found>";

// OTHER stands between the first two addresses, so walking the occurrences has to pass over a line
// with a different key.
const char* const kAddresses = "TO_ADDRESS=2:250/1\n"
                               "OTHER=x\n"
                               "TO_ADDRESS=2:250/2\n"
                               "TO_ADDRESS=2:250/3\n";

// Turns null into a printable text, so that a failed comparison shows "(null)" instead of building
// a string from a null pointer.
std::string text(const char* value) {
    return value == nullptr ? "(null)" : value;
}

// A copy is the caller's; this hands it to something that releases it.
std::string taken(char* copy) {
    // The array form releases with delete[]. The returned string is made before owner goes out of
    // scope, so it does not refer to the released memory.
    const std::unique_ptr<char[]> owner(copy);
    return text(copy);
}

// Ties the file to its directory. dir is constructed before the constructor's body runs, so the
// write has a directory to go to.
struct ConfigFile {
    explicit ConfigFile(const std::string& bytes) { dir.write("robot.cnf", bytes); }
    std::string path() const { return dir / "robot.cnf"; }
    TempDir dir;
};

TEST(Symbvar, FirstAndNextWalkTheOccurrences) {
    const ConfigFile file(kAddresses);
    Symbvar reader(file.path().c_str(), false);
    EXPECT_EQ(text(reader.getFirst("to_address")), "2:250/1");
    EXPECT_EQ(text(reader.getNext()), "2:250/2");
    EXPECT_EQ(text(reader.getNext()), "2:250/3");
    EXPECT_EQ(reader.error, config::kNoError);
    // Past the last occurrence getNext gives the not-found text and sets the error; the getFirst
    // below shows that a new key starts over and clears it.
    EXPECT_EQ(text(reader.getNext()), kNotFound);
    EXPECT_EQ(reader.error, config::kNotFound);
    EXPECT_EQ(text(reader.getFirst("OTHER")), "x");
    EXPECT_EQ(reader.error, config::kNoError);
}

// With no key remembered there is nothing to search for, so the result is null and not the
// not-found text, although the error code is the same. A null key given to get means the last key,
// and there is none yet.
TEST(Symbvar, NextWithoutAnyKeyIsNull) {
    const ConfigFile file(kAddresses);
    Symbvar reader(file.path().c_str(), false);
    EXPECT_EQ(reader.getNext(), nullptr);
    EXPECT_EQ(reader.error, config::kNotFound);
    EXPECT_EQ(reader.getNextCopy(), nullptr);
    EXPECT_EQ(reader.get(nullptr, 1), nullptr);
    EXPECT_EQ(reader.error, config::kNotFound);
}

// get remembers its key but does not move the position of getNext: after occurrence 3, getNext
// still gives occurrence 1. The null key then reuses TO_ADDRESS with the occurrence given.
TEST(Symbvar, NextBeforeFirstStartsAtTheFirstOccurrenceOfTheLastKey) {
    const ConfigFile file(kAddresses);
    Symbvar reader(file.path().c_str(), false);
    EXPECT_EQ(text(reader.get("TO_ADDRESS", 3)), "2:250/3");
    EXPECT_EQ(text(reader.getNext()), "2:250/1");
    EXPECT_EQ(text(reader.get(nullptr, 2)), "2:250/2");
}

TEST(Symbvar, MissingFileFailsEveryLookupUntilItAppears) {
    TempDir dir;
    const std::string path = dir / "robot.cnf";
    Symbvar reader(path.c_str(), false);
    EXPECT_EQ(reader.error, config::kCannotOpen);
    EXPECT_STREQ(reader.getFileName(), path.c_str());

    EXPECT_EQ(reader.get("KEY", 1), nullptr);
    EXPECT_EQ(reader.error, config::kCannotOpen);
    // Cleared by hand so that the next check proves the lookup set the error itself, rather than
    // leaving the constructor's in place.
    reader.error = 0;
    EXPECT_EQ(reader.getFirstCopy("KEY"), nullptr);
    EXPECT_EQ(reader.error, config::kCannotOpen);
    // Lookups on a missing file must not create it.
    EXPECT_FALSE(dir.exists("robot.cnf"));

    // The same reader is used on: a failed open in the constructor is not final.
    dir.write("robot.cnf", "KEY=value\n");
    EXPECT_EQ(text(reader.get("KEY", 1)), "value");
    EXPECT_EQ(reader.error, config::kNoError);
}

TEST(Symbvar, EachLookupReadsTheFileAsItIsNow) {
    ConfigFile file("KEY=old\n");
    Symbvar reader(file.path().c_str(), false);
    EXPECT_EQ(text(reader.get("KEY", 1)), "old");
    file.dir.write("robot.cnf", "KEY=new\n");
    EXPECT_EQ(text(reader.get("KEY", 1)), "new");
}

TEST(Symbvar, ResultsShareOneBufferAcrossReaders) {
    const ConfigFile first("A=first\nB=second\n");
    const ConfigFile other("C=other\n");
    Symbvar reader(first.path().c_str(), false);
    Symbvar another(other.path().c_str(), false);

    // Kept as a raw pointer on purpose, so that the later lookups can be seen to change the text
    // behind it.
    const char* a = reader.get("A", 1);
    EXPECT_EQ(text(a), "first");
    reader.get("B", 1);
    EXPECT_NE(text(a), "first");
    const char* b = reader.get("B", 1);
    // A lookup through a different reader overwrites b as well, so the buffer belongs to no single
    // reader.
    another.get("C", 1);
    EXPECT_NE(text(b), "second");
}

TEST(Symbvar, CopiesOutliveLaterLookups) {
    const ConfigFile file(kAddresses);
    Symbvar reader(file.path().c_str(), false);
    // All three copies are fetched before the first is compared; a pointer into the shared buffer
    // would show the last value in each.
    char* first = reader.getFirstCopy("TO_ADDRESS");
    char* second = reader.getNextCopy();
    char* third = reader.getNextCopy();
    EXPECT_EQ(taken(first), "2:250/1");
    EXPECT_EQ(taken(second), "2:250/2");
    EXPECT_EQ(taken(third), "2:250/3");

    // The not-found text comes back as a copy too, and so must be released like a value.
    EXPECT_EQ(taken(reader.getCopy("TO_ADDRESS", 4)), kNotFound);
    EXPECT_EQ(reader.error, config::kNotFound);
}

TEST(Symbvar, DosNameFoundWithoutRegardToCase) {
    TempDir dir;
    dir.write("etc/Robot.cnf", "KEY=value\n");
    // Drive C: is mapped to the temporary directory before the reader is made, as the constructor
    // already opens the file. C:\ETC\ROBOT.CNF must then find etc/Robot.cnf.
    const ScopedEnv drive("TALVEN_DRIVE_C", dir.path());
    Symbvar reader("C:\\ETC\\ROBOT.CNF", false);
    EXPECT_EQ(reader.error, config::kNoError);
    EXPECT_EQ(text(reader.get("KEY", 1)), "value");
}

TEST(Symbvar, DosNameOnCurrentDirectory) {
    TempDir dir;
    dir.write("robot.cnf", "KEY=value\n");
    const ScopedEnv drive("TALVEN_DRIVE_C", dir.path());
    // The name has no drive and no directory, so it is looked up from the current directory, still
    // without regard to case.
    const ScopedCwd cwd(dir.path());
    Symbvar reader("ROBOT.CNF", false);
    EXPECT_EQ(reader.error, config::kNoError);
    EXPECT_EQ(text(reader.get("KEY", 1)), "value");
}

TEST(Datafile, LabelIsACopyAndNullUntilSet) {
    const ConfigFile file("");
    Symbvar reader(file.path().c_str(), false);
    EXPECT_EQ(reader.getLabel(), nullptr);
    std::string label = "settings";
    reader.setLabel(label.c_str());
    // Changing the caller's string afterwards shows that setLabel did not merely keep the pointer.
    label[0] = 'X';
    EXPECT_STREQ(reader.getLabel(), "settings");
    EXPECT_EQ(reader.error, config::kNoError);
}

} // namespace

// A value is cut only when its line really goes on past the 255 characters read at once; a
// line end or the end of the file right behind them leaves it whole.
TEST(Symbvar, TellsWhetherAValueWasCutAtTheLineLimit) {
    const std::string full = "PATH=" + std::string(250, 'x'); // 255 characters
    // In the second row the first CR is not followed by LF, so it is data, the 256th character,
    // and the value is cut. With a single CR LF the line ends right at the limit and the value is
    // whole.
    const struct {
        std::string file;
        bool cut;
    } cases[] = {
        {full + "y\n", true},   {full + "\r\r\n", true}, {full + "\n", false},
        {full + "\r\n", false}, {full, false},           {"PATH=short\nA=1\n", false},
    };
    for (const auto& c : cases) {
        ConfigFile config(c.file);
        Symbvar reader(config.path().c_str(), Boolean(0));
        ASSERT_NE(reader.get("PATH", 1), nullptr);
        EXPECT_EQ(reader.valueIsCut(), c.cut) << c.file.size();
        // A failed lookup has to clear the mark left by the one before, or a cut value would be
        // reported for a key that is not there.
        reader.get("NONE", 1);
        EXPECT_FALSE(reader.valueIsCut());
    }
}
