#include "platform/case_variant.h"
#include "platform/entry_lookup.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "text/ascii.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kNoEntry = "(none)";

std::string lookedUp(const std::string& dir, const std::string& component) {
    std::string found;
    return platform::findEntry(dir, component, found) ? found : kNoEntry;
}

// The rule answered from a whole read of the directory: the entry spelled exactly so, else
// the first in byte order that folds equal to the component.
std::string listedAnswer(const std::string& dir, const std::string& component) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    if (std::find(names.begin(), names.end(), component) != names.end())
        return component;
    for (const std::string& name : names) {
        if (text::equalsIgnoringAsciiCase(name, component))
            return name;
    }
    return kNoEntry;
}

// Message files that differ only in case, a long name (too many letters to try each spelling)
// as a directory and a file, a dangling link, a name with bytes beyond ASCII, one without
// letters.
class EntryLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"18.MSG", "18.msg", "18.Msg", "19.Msg", "19.msG", "outBOUND",
                                 "caf\xc3\xa9.txt", "1234"})
            dir_.write(name, "x");
        dir_.makeDir("Outbound");
        fs::create_symlink(dir_ / "nowhere", dir_ / "Ln.msg");
    }
    TempDir dir_;
};

struct LookupCase {
    const char* component;
    const char* found;
};

const LookupCase kCases[] = {
    {"18.MSG", "18.MSG"},          {"18.msg", "18.msg"},     {"18.Msg", "18.Msg"},
    {"18.mSG", "18.MSG"},          {"18.msG", "18.MSG"},     {"19.MSG", "19.Msg"},
    {"19.msg", "19.Msg"},          {"19.msG", "19.msG"},     {"20.MSG", kNoEntry},
    {"LN.MSG", "Ln.msg"},          {"OUTBOUND", "Outbound"}, {"outbound", "Outbound"},
    {"outBOUND", "outBOUND"},      {"INBOUNDS", kNoEntry},   {"CAF\xc3\xa9.TXT", "caf\xc3\xa9.txt"},
    {"CAF\xc3\x89.TXT", kNoEntry}, {"1234", "1234"},         {"123", kNoEntry},
};

TEST_F(EntryLookup, ExactNameElseFirstInByteOrderElseNone) {
    for (const LookupCase& c : kCases)
        EXPECT_EQ(lookedUp(dir_.path(), c.component), c.found) << c.component;
}

// Every spelling of every name above, short ones found by trying spellings and long ones by
// reading the directory, gives what a whole read of the directory gives.
TEST_F(EntryLookup, EverySpellingAgreesWithTheDirectoryRead) {
    for (const LookupCase& c : kCases) {
        const std::size_t spellings = std::size_t{1} << platform::asciiLetterCount(c.component);
        for (std::size_t index = 0; index < spellings; ++index) {
            const std::string component = platform::caseVariant(c.component, index);
            EXPECT_EQ(lookedUp(dir_.path(), component), listedAnswer(dir_.path(), component))
                << component;
        }
    }
}

TEST_F(EntryLookup, NothingBelowAMissingDirectoryOrAFile) {
    EXPECT_EQ(lookedUp(dir_ / "missing", "18.msg"), kNoEntry);
    EXPECT_EQ(lookedUp(dir_ / "18.MSG", "X"), kNoEntry);
    EXPECT_EQ(lookedUp(dir_ / "18.MSG", "OUTBOUND"), kNoEntry);
}

// A directory that may be searched but not read gives only exact names, as its read fails;
// one that may be read but not searched gives what its read finds.
TEST_F(EntryLookup, DirectoryModesDecideAsTheReadWould) {
    const ScopedFileModesBind modesBind;
    if (!modesBind.binds())
        GTEST_SKIP() << "root here cannot set aside the powers that pass over directory modes";
    dir_.write("searched/18.MSG", "x");
    dir_.write("read/18.MSG", "x");
    dir_.write("read/1234", "x");
    fs::permissions(dir_ / "searched", fs::perms::owner_write | fs::perms::owner_exec);
    fs::permissions(dir_ / "read", fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_EQ(lookedUp(dir_ / "searched", "18.MSG"), "18.MSG");
    EXPECT_EQ(lookedUp(dir_ / "searched", "18.msg"), kNoEntry);
    EXPECT_EQ(lookedUp(dir_ / "read", "18.msg"), "18.MSG");
    EXPECT_EQ(lookedUp(dir_ / "read", "18.MSG"), "18.MSG");
    EXPECT_EQ(lookedUp(dir_ / "read", "1234"), "1234");
}

} // namespace
