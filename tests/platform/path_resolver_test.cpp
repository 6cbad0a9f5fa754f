// A run's path resolver: paths in its settled directories resolve as the ordinary case-blind
// lookup resolves them, files published through it are found by any spelling, and a directory
// the host reports gone is found again. Nothing outside the resolver sees what it settled.
#include "drive_env.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/path_resolver.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class PathResolverTest : public ::testing::Test {
  protected:
    PathResolverTest() {
        drives_.map('C', dir_.path());
        dir_.write("FIDO/NETMAIL/18.MSG", "old");
        dir_.write("FIDO/NETMAIL/Two.txt", "first");
        dir_.write("FIDO/NETMAIL/two.txt", "second");
        dir_.write("FIDO/NETMAIL/exact.log", "");
        dir_.write("FIDO/NETMAIL/EXACT.LOG", "");
    }

    static std::string resolved(const std::string& dosPath) {
        std::string hostPath;
        EXPECT_TRUE(platform::resolvePath(dosPath, hostPath));
        return hostPath;
    }

    static std::string resolvedBy(platform::PathResolver& resolver, const std::string& dosPath) {
        std::string hostPath;
        EXPECT_TRUE(resolver.resolve(dosPath, hostPath));
        return hostPath;
    }

    CleanDriveMapping drives_;
    TempDir dir_;
};

TEST_F(PathResolverTest, ResolvesAsTheOrdinaryLookupDoes) {
    const char* const paths[] = {"C:\\FIDO\\NETMAIL\\18.msg",
                                 "c:/fido/netmail/TWO.TXT",
                                 "C:\\FIDO\\NETMAIL\\exact.log",
                                 "C:\\FIDO\\NETMAIL\\EXACT.LOG",
                                 "C:\\FIDO\\NETMAIL\\19.msg",
                                 "C:\\FIDO\\NETMAIL\\..\\NETMAIL",
                                 "C:\\FIDO\\NETMAIL"};
    std::vector<std::string> ordinary;
    for (const char* path : paths)
        ordinary.push_back(resolved(path));

    platform::PathResolver resolver;
    resolver.settle("C:\\FIDO\\NETMAIL\\");
    for (std::size_t i = 0; i < ordinary.size(); ++i) {
        EXPECT_EQ(resolvedBy(resolver, paths[i]), ordinary[i]) << paths[i];
        EXPECT_EQ(resolved(paths[i]), ordinary[i]) << "the ordinary lookup, beside it";
    }
    EXPECT_EQ(resolvedBy(resolver, "C:\\FIDO\\NETMAIL\\19.msg"), dir_ / "FIDO/NETMAIL/19.msg");
}

TEST_F(PathResolverTest, AFilePublishedThroughItIsFoundByAnySpelling) {
    platform::PathResolver resolver;
    resolver.settle("C:\\FIDO\\NETMAIL");
    platform::File file(&resolver);
    ASSERT_TRUE(file.open("C:\\FIDO\\NETMAIL\\20.msg", platform::FileMode::CreateNewBinary));
    ASSERT_TRUE(file.write("new") && file.close());

    EXPECT_EQ(resolvedBy(resolver, "C:\\FIDO\\NETMAIL\\20.MSG"), dir_ / "FIDO/NETMAIL/20.msg");
    platform::File again(&resolver);
    ASSERT_TRUE(again.open("C:\\FIDO\\NETMAIL\\20.MSG", platform::FileMode::CreateNewBinary));
    EXPECT_TRUE(again.write("other"));
    EXPECT_FALSE(again.close());
    EXPECT_TRUE(again.nameWasTaken());
    EXPECT_EQ(dir_.read("FIDO/NETMAIL/20.msg"), "new");
}

// A listed spelling that another program removed no longer stands for the name.
TEST_F(PathResolverTest, ASpellingRemovedMeanwhileIsNotUsed) {
    platform::PathResolver resolver;
    resolver.settle("C:\\FIDO\\NETMAIL\\");
    std::filesystem::remove(dir_ / "FIDO/NETMAIL/18.MSG");
    EXPECT_EQ(resolvedBy(resolver, "C:\\FIDO\\NETMAIL\\18.msg"), dir_ / "FIDO/NETMAIL/18.msg");
}

// The directory is renamed to another spelling behind the run's back: the next open finds it.
TEST_F(PathResolverTest, ADirectoryGoneIsSettledAgainAtItsNextUse) {
    platform::PathResolver resolver;
    resolver.settle("C:\\FIDO\\NETMAIL\\");
    std::filesystem::rename(dir_ / "FIDO/NETMAIL", dir_ / "FIDO/netmail");

    platform::File file(&resolver);
    ASSERT_TRUE(file.open("C:\\FIDO\\NETMAIL\\21.msg", platform::FileMode::CreateNewBinary));
    ASSERT_TRUE(file.write("x") && file.close());
    EXPECT_EQ(dir_.read("FIDO/netmail/21.msg"), "x");
    platform::File old(&resolver);
    ASSERT_TRUE(old.open("C:\\FIDO\\NETMAIL\\18.MSG", platform::FileMode::ReadBinary));
    EXPECT_EQ(old.readByte(), 'o');
}

} // namespace
