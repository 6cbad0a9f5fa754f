/*
 * Checks that an argument with a slash becomes absolute against the current directory, while a
 * bare or null one yields the running executable's own path.
 */
#include "platform/program_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ProgramPath, PathInArgumentIsMadeAbsolute) {
    TempDir dir;
    const ScopedCwd cwd(dir.path());
    const std::string here = fs::current_path().string();

    EXPECT_EQ(platform::programPath("bin/talven"), here + "/bin/talven");
    // The leading dot segment is kept in the result, not normalised away.
    EXPECT_EQ(platform::programPath("./talven"), here + "/./talven");
    EXPECT_EQ(platform::programPath("/opt/fido/talven"), "/opt/fido/talven");
}

TEST(ProgramPath, BareNameGivesTheRunningExecutable) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(platform::programPath("talven"), self);
    EXPECT_EQ(platform::programPath(nullptr), self);
}

} // namespace
