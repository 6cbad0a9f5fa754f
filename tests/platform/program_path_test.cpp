#include "platform/program_path.h"

#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(ProgramPath, PathInArgumentIsMadeAbsolute) {
    TempDir dir;
    const ScopedCwd cwd(dir.path());
    const std::string here = fs::current_path().string();

    EXPECT_EQ(host::programPath("bin/talven"), here + "/bin/talven");
    EXPECT_EQ(host::programPath("./talven"), here + "/./talven");
    EXPECT_EQ(host::programPath("/opt/fido/talven"), "/opt/fido/talven");
}

TEST(ProgramPath, BareNameGivesTheRunningExecutable) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(host::programPath("talven"), self);
    EXPECT_EQ(host::programPath(nullptr), self);
}

} // namespace
