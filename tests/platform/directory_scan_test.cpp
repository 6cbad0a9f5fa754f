/*
 * Creates real files in a temporary directory mapped to drive C and checks what a directory scan
 * returns for DOS-style patterns: which entries qualify, in what order, and with what name and
 * size. Most cases go through one helper that drains a scan into a list of name and size pairs, so
 * a single comparison covers selection, order, spelling and size together. The snapshot case steps
 * the scan by hand, because it has to change the directory between steps. The drive must be mapped
 * before a scan is made, since the patterns name their files through it.
 */
#include "drive_env.h"
#include "platform/directory_scan.h"
#include "support/temp_dir.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Listing = std::vector<std::pair<std::string, std::int64_t>>;

// Keeps the entries in the order the scan yields them and does not sort, so that comparing
// listings also checks the order.
Listing scan(const std::string& pattern, platform::NameRule rule = platform::NameRule::DosNames) {
    platform::DirectoryScan walk(pattern, rule);
    Listing listing;
    platform::DirectoryEntry entry;
    while (walk.next(entry))
        listing.emplace_back(entry.name, entry.size);
    return listing;
}

TEST(DirectoryScan, NormalFilesWithDosNamesInOrder) {
    TALVEN_SKIP_ON_WINDOWS("it plants symbolic links");
    CleanDriveMapping drives;
    TempDir dir;
    dir.write("out/b.zip", "bb");
    dir.write("out/A.ZIP", "a");
    dir.write("out/c.Zip", "ccc");
    dir.write("out/_.ZIP", "");
    dir.write("out/readme.txt", "x");
    dir.write("out/long-name.zip", "x");
    dir.write("out/.hidden.zip", "x");
    dir.write("out/two words.zip", "x");
    dir.makeDir("out/dir.zip");
    // A link counts as the file it leads to, so link.zip is listed with the 2 bytes of b.zip,
    // while dangle.zip leads nowhere and is left out.
    fs::create_symlink(dir / "out/b.zip", dir / "out/link.zip");
    fs::create_symlink(dir / "nowhere", dir / "out/dangle.zip");
    drives.map('C', dir.path());

    // Order goes by upper-case name: '_' (0x5F) sorts after 'L' (0x4C), so _.ZIP comes last.
    // Compared in lower case it would come first.
    const Listing expected = {
        {"A.ZIP", 1}, {"b.zip", 2}, {"c.Zip", 3}, {"link.zip", 2}, {"_.ZIP", 0}};
    EXPECT_EQ(scan("C:\\OUT\\*.ZIP"), expected);
    EXPECT_EQ(scan("c:/out/*.zip"), expected);
    // The one entry more is readme.txt; the long, hidden, spaced, directory and dangling names
    // stay out under this pattern too.
    EXPECT_EQ(scan("C:\\OUT\\*.*").size(), expected.size() + 1);
    EXPECT_EQ(scan("C:\\OUT\\README.TXT"), (Listing{{"readme.txt", 1}}));
}

TEST(DirectoryScan, NamesDifferingOnlyInCaseGiveOneEntry) {
    TALVEN_SKIP_ON_WINDOWS("names that differ only in case");
    CleanDriveMapping drives;
    TempDir dir;
    // The two files of each pair differ in length, so the size in the listing shows which of them
    // was chosen.
    dir.write("dup.txt", "lower");
    dir.write("DUP.TXT", "upper!");
    dir.write("Two.txt", "first");
    dir.write("two.txt", "second");
    drives.map('C', dir.path());

    // The entry is the file a lookup of the upper-case name finds: that spelling, else the
    // first in byte order; it comes as the host spells it.
    EXPECT_EQ(scan("C:\\*.TXT"), (Listing{{"DUP.TXT", 6}, {"Two.txt", 5}}));
}

// Names that share their first eight bytes, names shorter than that, and code page bytes,
// which come after every ASCII one.
TEST(DirectoryScan, EntriesComeInTheByteOrderOfTheirUpperCaseNames) {
    TALVEN_SKIP_ON_WINDOWS("names in the bytes of a code page");
    CleanDriveMapping drives;
    TempDir dir;
    for (const char* name :
         {"abcdefgh.zip", "ABCDEFGI", "ABCDEFG.ZIP", "\xC9T\xC9.TXT", "Z.TXT", "ABCDEFGH",
          "abcdefg", "ABCDEFGH.Z", "longname-two.txt", "LongNames.txt", "longname-one.txt"})
        dir.write(std::string("out/") + name, "x");
    drives.map('C', dir.path());

    const std::vector<std::string> dosNames = {"abcdefg",    "ABCDEFG.ZIP",  "ABCDEFGH",
                                               "ABCDEFGH.Z", "abcdefgh.zip", "ABCDEFGI",
                                               "Z.TXT",      "\xC9T\xC9.TXT"};
    std::vector<std::string> longNames = dosNames;
    // Index 6 is just before Z.TXT. Among the long names '-' (0x2D) sorts before 'S', which puts
    // LongNames.txt last.
    longNames.insert(longNames.begin() + 6,
                     {"longname-one.txt", "longname-two.txt", "LongNames.txt"});
    for (const auto& [rule, expected] : {std::pair{platform::NameRule::DosNames, dosNames},
                                         std::pair{platform::NameRule::LongNamesToo, longNames}}) {
        std::vector<std::string> names;
        for (const auto& [name, size] : scan("C:\\OUT\\*.*", rule))
            names.push_back(name);
        EXPECT_EQ(names, expected);
    }
}

TEST(DirectoryScan, SnapshotIsNotDisturbedByChangesDuringTheWalk) {
    CleanDriveMapping drives;
    TempDir dir;
    for (const char* name : {"b.msg", "d.msg", "f.msg"})
        dir.write(name, "x");
    drives.map('C', dir.path());

    platform::DirectoryScan walk("C:\\*.MSG");
    std::vector<std::string> seen;
    platform::DirectoryEntry entry;
    // The first pass already removes d.msg, yet it must still be seen, and the added names must
    // not be. Later removals find nothing, which fs::remove reports without throwing.
    while (walk.next(entry)) {
        seen.push_back(entry.name);
        dir.write("a" + std::to_string(seen.size()) + ".msg", "x");
        dir.write("z" + std::to_string(seen.size()) + ".msg", "x");
        fs::remove(dir / "d.msg");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"b.msg", "d.msg", "f.msg"}));
    // A finished scan stays finished when asked again.
    EXPECT_FALSE(walk.next(entry));
}

TEST(DirectoryScan, SizeBeyondFourGiB) {
    CleanDriveMapping drives;
    TempDir dir;
    // Cut to 32 bits this size would read as 1 GiB + 7, so a narrowed size fails the comparison.
    constexpr std::int64_t kSize = (std::int64_t{5} << 30) + 7;
    dir.write("big.dat", "");
    std::error_code error;
    std::filesystem::resize_file(dir / "big.dat", static_cast<std::uintmax_t>(kSize), error);
    if (error)
        GTEST_SKIP() << "the file system cannot hold a sparse 5 GiB file";
    drives.map('C', dir.path());

    EXPECT_EQ(scan("C:\\*.DAT"), (Listing{{"big.dat", kSize}}));
}

TEST(DirectoryScan, NothingFromAMissingDirectoryOrAnUnmappedDrive) {
    CleanDriveMapping drives;
    TempDir dir;
    dir.write("x.txt", "x");
    drives.map('C', dir.path());

    EXPECT_TRUE(scan("C:\\NOSUCH\\*.*").empty());
    EXPECT_TRUE(scan("Q:\\*.*").empty());
    // Here a regular file stands where the pattern needs a directory.
    EXPECT_TRUE(scan("C:\\X.TXT\\*.*").empty());

    // Patterns without a root, with or without the drive letter, are looked up in the current
    // directory.
    const ScopedCwd cwd(dir.path());
    EXPECT_EQ(scan("*.TXT"), (Listing{{"x.txt", 1}}));
    EXPECT_EQ(scan("C:*.TXT"), (Listing{{"x.txt", 1}}));
}

} // namespace
