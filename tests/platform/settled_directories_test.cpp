// Settled directories: paths in them resolve as the ordinary case-blind lookup resolves them,
// files published there are found by any spelling, and a directory the host reports gone is
// found again.
#include "drive_env.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/settled_directories.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Gives each test a temporary directory as drive C:, with names whose case matters: a lone 18.MSG,
// and two pairs that differ in case alone. The pairs need a case-sensitive host; elsewhere the
// second write would land on the first file.
class SettledDirectoriesTest : public ::testing::Test {
  protected:
    SettledDirectoriesTest() {
        drives_.map('C', dir_.path());
        dir_.write("FIDO/NETMAIL/18.MSG", "old");
        dir_.write("FIDO/NETMAIL/Two.txt", "first");
        dir_.write("FIDO/NETMAIL/two.txt", "second");
        dir_.write("FIDO/NETMAIL/exact.log", "");
        dir_.write("FIDO/NETMAIL/EXACT.LOG", "");
    }

    // Expects success for a missing file too, so a returned path says nothing about existence.
    std::string resolved(const std::string& dosPath) const {
        std::string hostPath;
        EXPECT_TRUE(platform::resolvePath(dosPath, hostPath));
        return hostPath;
    }

    CleanDriveMapping drives_;
    TempDir dir_;
};

TEST_F(SettledDirectoriesTest, ResolveAsTheOrdinaryLookupDoes) {
    // TWO.TXT matches neither stored spelling exactly; the test asks for agreement with the
    // baseline, not for a particular one of the two.
    const char* const paths[] = {"C:\\FIDO\\NETMAIL\\18.msg",    "c:/fido/netmail/TWO.TXT",
                                 "C:\\FIDO\\NETMAIL\\exact.log", "C:\\FIDO\\NETMAIL\\EXACT.LOG",
                                 "C:\\FIDO\\NETMAIL\\19.msg",    "C:\\FIDO\\NETMAIL\\..\\NETMAIL"};
    // The baseline has to be taken before anything is settled, or both sides of the comparison
    // would come from the same lookup.
    std::vector<std::string> ordinary;
    for (const char* path : paths)
        ordinary.push_back(resolved(path));

    platform::SettledDirectories settled;
    settled.settle("C:\\FIDO\\NETMAIL\\");
    for (std::size_t i = 0; i < ordinary.size(); ++i)
        EXPECT_EQ(resolved(paths[i]), ordinary[i]) << paths[i];
    EXPECT_EQ(resolved("C:\\FIDO\\NETMAIL\\19.msg"), dir_ / "FIDO/NETMAIL/19.msg");
}

TEST_F(SettledDirectoriesTest, AFilePublishedThereIsFoundByAnySpelling) {
    platform::SettledDirectories settled;
    settled.settle("C:\\FIDO\\NETMAIL");
    platform::File file("C:\\FIDO\\NETMAIL\\20.msg", platform::FileMode::CreateNewBinary);
    ASSERT_TRUE(file.write("new") && file.close());

    EXPECT_TRUE(platform::pathExists("C:\\FIDO\\NETMAIL\\20.MSG"));
    platform::File again("C:\\FIDO\\NETMAIL\\20.MSG", platform::FileMode::CreateNewBinary);
    EXPECT_TRUE(again.write("other"));
    // The clash with 20.msg shows at close, after a write that succeeded, and the first file keeps
    // its bytes.
    EXPECT_FALSE(again.close());
    EXPECT_TRUE(again.nameWasTaken());
    EXPECT_EQ(dir_.read("FIDO/NETMAIL/20.msg"), "new");
}

// A listed spelling that another program removed no longer stands for the name.
TEST_F(SettledDirectoriesTest, ASpellingRemovedMeanwhileIsNotUsed) {
    platform::SettledDirectories settled;
    settled.settle("C:\\FIDO\\NETMAIL\\");
    std::filesystem::remove(dir_ / "FIDO/NETMAIL/18.MSG");
    // With 18.MSG gone, the name resolves to the spelling asked for, although settle ran while
    // 18.MSG was still there.
    EXPECT_EQ(resolved("C:\\FIDO\\NETMAIL\\18.msg"), dir_ / "FIDO/NETMAIL/18.msg");
    EXPECT_FALSE(platform::pathExists("C:\\FIDO\\NETMAIL\\18.msg"));
}

// The directory is renamed to another spelling behind the run's back: the next open finds it.
TEST_F(SettledDirectoriesTest, ADirectoryGoneIsSettledAgainAtItsNextUse) {
    platform::SettledDirectories settled;
    settled.settle("C:\\FIDO\\NETMAIL\\");
    // NETMAIL, the spelling present at settle time, is gone after this, so the create below must
    // land in netmail.
    std::filesystem::rename(dir_ / "FIDO/NETMAIL", dir_ / "FIDO/netmail");

    platform::File file("C:\\FIDO\\NETMAIL\\21.msg", platform::FileMode::CreateNewBinary);
    ASSERT_TRUE(file.isOpen());
    ASSERT_TRUE(file.write("x") && file.close());
    EXPECT_EQ(dir_.read("FIDO/netmail/21.msg"), "x");
    platform::File old("C:\\FIDO\\NETMAIL\\18.MSG", platform::FileMode::ReadBinary);
    // The first byte of "old", which the fixture wrote to 18.MSG before the rename.
    EXPECT_EQ(old.readByte(), 'o');
}

} // namespace
