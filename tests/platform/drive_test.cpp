#include "drive_env.h"
#include "platform/drive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int kDriveC = 3;
constexpr int kDriveD = 4;
constexpr int kDriveE = 5;
constexpr int kDriveQ = 17;

std::string currentDirectoryText() {
    std::string directory;
    EXPECT_TRUE(platform::currentDirectory(directory));
    return directory;
}

TEST(Drive, HostRootIsDriveC) {
    CleanDriveMapping drives;
    TempDir dir;
    dir.makeDir("Work");
    const std::string work = fs::canonical(dir / "Work").string();
    const ScopedCwd cwd(work);

    EXPECT_EQ(platform::currentDrive(), kDriveC);
    std::string expected = "C:" + work;
    for (char& c : expected)
        c = c == '/' ? '\\' : c;
    EXPECT_EQ(currentDirectoryText(), expected);

    const ScopedCwd root("/");
    EXPECT_EQ(currentDirectoryText(), "C:\\");
}

TEST(Drive, LongestMappedPrefixHoldsTheWorkingDirectory) {
    CleanDriveMapping drives;
    TempDir dir;
    dir.makeDir("fido/Inbound/Sub");
    dir.makeDir("fido/in");
    drives.map('C', dir.path());
    drives.map('D', dir / "fido");
    // A mere string prefix of the path is no directory prefix of it.
    drives.map('E', dir / "fido/In");
    const ScopedCwd cwd(dir / "fido/Inbound/Sub");

    EXPECT_EQ(platform::currentDrive(), kDriveD);
    EXPECT_EQ(currentDirectoryText(), "D:\\Inbound\\Sub");
}

TEST(Drive, MappingThroughASymbolicLink) {
    CleanDriveMapping drives;
    TempDir dir;
    dir.makeDir("real/x");
    fs::create_directory_symlink(dir / "real", dir / "link");
    drives.map('D', dir / "link/");
    const ScopedCwd cwd(dir / "real");

    EXPECT_EQ(platform::currentDrive(), kDriveD);
    EXPECT_EQ(currentDirectoryText(), "D:\\");
}

TEST(Drive, OutsideEveryMappedDrive) {
    CleanDriveMapping drives;
    TempDir dir;
    dir.makeDir("c");
    dir.makeDir("elsewhere");
    drives.map('C', dir / "c");
    const ScopedCwd cwd(dir / "elsewhere");

    EXPECT_EQ(platform::currentDrive(), kDriveC);
    EXPECT_EQ(currentDirectoryText(), fs::canonical(dir / "elsewhere").string());
}

// What the selections made of the current drive and its directory, in order, one a line.
std::string afterSelections() {
    std::string seen;
    const auto note = [&seen](int drive) {
        std::string directory;
        const bool known = platform::currentDirectory(directory);
        seen += std::to_string(drive) + " " + std::to_string(platform::currentDrive()) + " " +
                (known ? directory : "(none)") + "\n";
    };
    note(platform::selectDrive(kDriveE));
    // The drive that holds the working directory keeps it as its current directory.
    note(platform::selectDrive(kDriveD));
    note(platform::selectDrive(kDriveQ));
    // No drive 0: the selection stays.
    note(platform::selectDrive(0));
    return seen;
}

// A selection lasts for the rest of the process, so the test makes its own in a child.
TEST(Drive, SelectDrive) {
    CleanDriveMapping drives;
    TempDir dir;
    dir.makeDir("d/work");
    dir.makeDir("e");
    drives.map('D', dir / "d");
    drives.map('E', dir / "e");
    const ScopedCwd cwd(dir / "d/work");
    const std::string expected = "26 5 E:\\\n26 4 D:\\work\n26 17 (none)\n26 17 (none)\n";

    EXPECT_EXIT(
        {
            const std::string seen = afterSelections();
            std::fputs(seen.c_str(), stderr);
            std::exit(seen == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
