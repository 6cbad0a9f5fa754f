/*
 * Checks how DOS paths become host paths: drive letters, either slash, names in any case, dots,
 * and paths relative to a drive or to the working directory. Most tests map a drive to a scratch
 * directory, create names in a known spelling and compare the exact host string that resolved()
 * returns. Others ask whether a path exists and what stands there. The last test is pure text work
 * on file extensions and touches no files.
 */
#include "drive_env.h"
#include "platform/dos_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A failed resolution is reported with its path but does not stop the test; the comparison at the
// caller then runs on whatever hostPath holds.
std::string resolved(const std::string& dosPath) {
    std::string hostPath;
    EXPECT_TRUE(platform::resolvePath(dosPath, hostPath)) << dosPath;
    return hostPath;
}

// The canonical form of a TempDir, which is what the working directory reports.
std::string realDir(const TempDir& dir) {
    // Without this the comparison would fail where the temporary directory is reached through a
    // symbolic link.
    return fs::canonical(dir.path()).string();
}

TEST(DosPath, DriveRootAndCaseFolding) {
    CleanDriveMapping drives;
    TempDir fido;
    fido.write("netmail/18.msg", "x");
    drives.map('C', fido.path());

    EXPECT_EQ(resolved("C:\\NETMAIL\\18.MSG"), fido / "netmail/18.msg");
    EXPECT_EQ(resolved("c:/Netmail\\18.Msg"), fido / "netmail/18.msg");
    EXPECT_TRUE(platform::pathExists("C:\\NETMAIL\\18.MSG"));
    EXPECT_TRUE(platform::pathExists("C:\\NETMAIL"));
    // A name that is not there keeps its spelling, which is how a new file gets its name.
    EXPECT_EQ(resolved("C:\\NETMAIL\\19.MSG"), fido / "netmail/19.MSG");
    // Once NEW is not found there is nothing to match below it, so the rest is appended as
    // written.
    EXPECT_EQ(resolved("C:\\NEW\\SUB\\X"), fido / "NEW/SUB/X");
    EXPECT_FALSE(platform::pathExists("C:\\NETMAIL\\19.MSG"));
    EXPECT_EQ(resolved("C:\\"), fido.path());
}

TEST(DosPath, ExactNameWinsElseFirstInByteOrder) {
    CleanDriveMapping drives;
    TempDir dir;
    // In byte order these are MAIL, Mail, mAIL, mail, since upper-case letters come first. maIL
    // equals none of them and gets MAIL; Mail is there exactly and wins although MAIL sorts before
    // it.
    for (const char* name : {"mail", "Mail", "MAIL", "mAIL"})
        dir.makeDir(std::string("a/") + name);
    dir.makeDir("b/mail");
    dir.makeDir("b/Mail");
    drives.map('C', dir.path());

    EXPECT_EQ(resolved("C:\\A\\Mail"), dir / "a/Mail");
    EXPECT_EQ(resolved("C:\\A\\maIL"), dir / "a/MAIL");
    EXPECT_EQ(resolved("C:\\B\\MAIL"), dir / "b/Mail");
}

TEST(DosPath, UnmappedDriveIsNotThere) {
    CleanDriveMapping drives;
    std::string hostPath;
    EXPECT_FALSE(platform::resolvePath("Q:\\X", hostPath));
    EXPECT_FALSE(platform::resolvePath("q:X", hostPath));
    EXPECT_FALSE(platform::pathExists("Q:\\"));
    // C: alone needs no variable: it is the host's root.
    EXPECT_EQ(resolved("C:\\tmp"), "/tmp");
}

TEST(DosPath, FactsOfFilesDirectoriesAndNothing) {
    CleanDriveMapping drives;
    TempDir drive;
    drive.write("in/packet.pkt", std::string(300, 'x'));
    ScopedEnv mapping("TALVEN_DRIVE_D", drive.path());
    platform::PathFacts facts;

    ASSERT_TRUE(platform::pathFacts("D:\\IN\\PACKET.PKT", facts));
    EXPECT_TRUE(facts.exists);
    EXPECT_FALSE(facts.directory);
    EXPECT_EQ(facts.size, 300);
    ASSERT_TRUE(platform::pathFacts("D:\\IN", facts));
    EXPECT_TRUE(facts.exists && facts.directory);
    // A missing file is still an answer: the call succeeds and says so in the facts. It returns
    // false for the path on an unmapped drive below.
    ASSERT_TRUE(platform::pathFacts("D:\\IN\\NONE.PKT", facts));
    EXPECT_FALSE(facts.exists);
    EXPECT_FALSE(platform::pathFacts("Q:\\IN", facts));
}

TEST(DosPath, DotsStayOnTheDrive) {
    CleanDriveMapping drives;
    TempDir dir;
    dir.write("b/f.txt", "x");
    drives.map('D', dir.path());

    // There is no directory A here, so the pair A\.. has to cancel out in the text, without A
    // being looked up.
    EXPECT_EQ(resolved("D:\\A\\..\\B\\.\\F.TXT"), dir / "b/f.txt");
    // Going up from the root stays at the root, so no number of dots leads out of the mapped
    // directory.
    EXPECT_EQ(resolved("D:\\..\\..\\B"), dir / "b");
}

TEST(DosPath, HostPathsAndRelativePaths) {
    CleanDriveMapping drives;
    TempDir dir;
    dir.write("Out/File.txt", "x");
    dir.makeDir("work");
    // C: is mapped below the directory that holds Out, so a path taken as relative to C: could not
    // find the file.
    drives.map('C', dir / "work");

    // A '/' begins at the host's root whatever C: is.
    EXPECT_EQ(resolved(dir.path() + "/OUT\\FILE.TXT"), dir / "Out/File.txt");

    const ScopedCwd cwd(dir / "work");
    // A relative path stays relative: the dots are kept, and the names after them are still
    // matched to the host's spelling.
    EXPECT_EQ(resolved("..\\out\\file.TXT"), "../Out/File.txt");
    EXPECT_TRUE(platform::pathExists("..\\OUT\\FILE.TXT"));
    EXPECT_EQ(resolved("NEW.TXT"), "NEW.TXT");
    EXPECT_EQ(resolved("."), ".");
}

TEST(DosPath, RootOfCurrentDriveAndCurrentDirectoryOfADrive) {
    CleanDriveMapping drives;
    TempDir dir;
    dir.makeDir("d/work");
    dir.write("d/top.txt", "x");
    dir.write("e/root.txt", "x");
    drives.map('D', dir / "d");
    drives.map('E', dir / "e");
    const ScopedCwd cwd(dir / "d/work");

    // With no drive letter, the drive is the one that holds the working directory, here D:.
    EXPECT_EQ(resolved("\\TOP.TXT"), dir / "d/top.txt");
    // D: holds the working directory, so that is D:'s current directory; E:'s is its root.
    EXPECT_EQ(resolved("D:NEW.TXT"), realDir(dir) + "/d/work/NEW.TXT");
    // The step up starts from d/work, not from the root of D:, where it would have nowhere to go.
    EXPECT_EQ(resolved("D:..\\TOP.TXT"), realDir(dir) + "/d/top.txt");
    EXPECT_EQ(resolved("E:ROOT.TXT"), dir / "e/root.txt");
}

struct ExtensionCase {
    const char* path;
    const char* extension;
    const char* result;
};

// Only a dot after the last separator begins an extension, and both slashes separate. In
// C:/X.D\ROBOT the dot belongs to the directory, so .LOG is added; a.b.c loses just .c, and the
// bare dot that ends "talven." is replaced, not doubled.
TEST(DosPath, ReplaceExtension) {
    const ExtensionCase cases[] = {
        {"/home/j.doe/bin/talven", ".CNF", "/home/j.doe/bin/talven.CNF"},
        {"C:\\CFG.D\\ROBOT", ".CNF", "C:\\CFG.D\\ROBOT.CNF"},
        {"C:\\ROBOT.EXE", ".CNF", "C:\\ROBOT.CNF"},
        {"/usr/bin/talven.bin", ".LOG", "/usr/bin/talven.LOG"},
        {"a.b.c", ".LOG", "a.b.LOG"},
        {"C:/X.D\\ROBOT", ".LOG", "C:/X.D\\ROBOT.LOG"},
        {"talven", ".CNF", "talven.CNF"},
        {"talven.", ".CNF", "talven.CNF"},
    };
    for (const ExtensionCase& c : cases)
        EXPECT_EQ(platform::replaceExtension(c.path, c.extension), c.result) << c.path;
}

} // namespace
