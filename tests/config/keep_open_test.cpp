// Symbvar in keep-open mode: one open file read forward across lookups.
#include "config/error_codes.h"
#include "config/symbvar.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const std::string kNotFound = "<Symbvar not found>";

// A null result becomes a printable text, since building a std::string from a null pointer is
// undefined.
std::string text(const char* value) {
    return value == nullptr ? "(null)" : value;
}

class KeepOpen : public testing::Test {
  protected:
    // B stands between the K lines so that the start of counting shows: the second K is k2 from
    // the top but k3 from behind B.
    void SetUp() override { dir_.write("robot.cnf", "A=1\nK=k1\nB=2\nK=k2\nK=k3\n"); }
    std::string path() const { return dir_ / "robot.cnf"; }
    TempDir dir_;
};

TEST_F(KeepOpen, ReadsTheFileOpenedByTheConstructor) {
    Symbvar reader(path().c_str(), true);
    EXPECT_EQ(reader.error, config::kNoError);
    // With the name gone, reopening by path would fail, so the answer must come from what the
    // constructor opened.
    ASSERT_EQ(std::remove(path().c_str()), 0);
    EXPECT_EQ(text(reader.get("B", 1)), "2");
}

TEST_F(KeepOpen, RisingOccurrencesOfOneKeyGoOnCounting) {
    Symbvar reader(path().c_str(), true);
    EXPECT_EQ(text(reader.getFirst("K")), "k1");
    EXPECT_EQ(text(reader.getNext()), "k2");
    // The count carries on despite the other case: k2 was the second, so the next K line is the
    // third.
    EXPECT_EQ(text(reader.get("k", 3)), "k3");
    EXPECT_EQ(text(reader.getNext()), kNotFound);
    EXPECT_EQ(reader.error, config::kNotFound);
}

TEST_F(KeepOpen, GoesBackToTheTopOnlyUntilSomethingIsFound) {
    Symbvar reader(path().c_str(), true);
    EXPECT_EQ(text(reader.get("NONE", 1)), kNotFound);
    // The failed search for NONE used up the file, so finding B takes a rewind.
    EXPECT_EQ(text(reader.get("B", 1)), "2");
    EXPECT_EQ(text(reader.get("K", 2)), "k3"); // counting for a new key starts behind B
    // A lies above the lines already read, and earlier finds rule out another rewind.
    EXPECT_EQ(text(reader.get("A", 1)), kNotFound);
    EXPECT_EQ(reader.error, config::kNotFound);
}

TEST_F(KeepOpen, FileMissingAtConstructionIsOpenedByALaterLookup) {
    TempDir empty;
    const std::string late = empty / "late.cnf";
    Symbvar reader(late.c_str(), true);
    EXPECT_EQ(reader.error, config::kCannotOpen);
    // An unopened file gives null, not the not-found text.
    EXPECT_EQ(reader.get("A", 1), nullptr);
    EXPECT_EQ(reader.error, config::kCannotOpen);

    empty.write("late.cnf", "A=1\n");
    EXPECT_EQ(text(reader.get("A", 1)), "1");
    EXPECT_EQ(reader.error, config::kNoError);
}

} // namespace
