// Hatching into a file echo (FILE_AREA): each new file gets a TIC per downlink beside the
// node's flow file, and the flow file the file's line and the TIC's `^` line; every keyword of
// the TIC, its CRC, descriptions from FILES.BBS or FILE_DESCRIPTION, passwords, points and
// other zones; the settings a run refuses; what a second run hatches.
#include "bulk_run.h"
#include "fido/tic_reader.h"
#include "fido/version.h"
#include "hatch_reading.h"
#include "outbound_reading.h"
#include "sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// One configuration with one downlink, and what its TIC must say. The fields from flow on are
// expectations; an empty password or longDescription means the TIC carries none.
struct EchoCase {
    const char* what;
    Config config;
    std::string listing; // FILES.BBS; empty: none
    std::string flow;    // the first downlink's flow file
    std::string to;      // its address in the TIC
    std::string password;
    std::string description;
    std::vector<std::string> longDescription;
    std::vector<std::string> seenBy;
};

TEST(FileEcho, EachFileGetsATicWithEveryKeywordForEachDownlink) {
    // The flow names are the address in hex: net 250 and node 1 give 00fa0001, and point 7 gives
    // 00000007 inside that node's .pnt folder. Zone 3 has its own outbound, outb.003, where net 10
    // and node 2 give 000a0002. CRASH turns the h of .hlo into a c.
    const EchoCase cases[] = {
        {"a node, the file's name as its description",
         fileEcho(),
         "",
         "outb/00fa0001.hlo",
         "2:250/1",
         "",
         "NODEDIFF.023",
         {},
         {"2:250/100", "2:250/1"}},
        {"a password and FILE_DESCRIPTION",
         fileEcho().add("TIC_PASSWORD", "SECRET").add("FILE_DESCRIPTION", "A nodediff"),
         "",
         "outb/00fa0001.hlo",
         "2:250/1",
         "SECRET",
         "A nodediff",
         {},
         {"2:250/100", "2:250/1"}},
        {"a one-line FILES.BBS entry beats FILE_DESCRIPTION",
         fileEcho().add("FILE_DESCRIPTION", "A nodediff"),
         "NODEDIFF.023  The diff of day 23\r\n",
         "outb/00fa0001.hlo",
         "2:250/1",
         "",
         "The diff of day 23",
         {},
         {"2:250/100", "2:250/1"}},
        {"a multi-line entry gives Ldesc lines; a point downlink",
         fileEcho().set("TO_ADDRESS", "2:250/1.7"),
         "nodediff.023  The diff of day 23\r\n  of the year 2026\r\n",
         "outb/00fa0001.pnt/00000007.hlo",
         "2:250/1.7",
         "",
         "The diff of day 23",
         {"The diff of day 23", "of the year 2026"},
         {"2:250/100", "2:250/1.7"}},
        {"a downlink in another zone, CRASH",
         fileEcho().set("TO_ADDRESS", "3:10/2").set("PRIORITY", "CRASH"),
         "",
         "outb.003/000a0002.clo",
         "3:10/2",
         "",
         "NODEDIFF.023",
         {},
         {"2:250/100", "3:10/2"}},
    };
    for (const EchoCase& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        // These nine digits are the usual check input for a CRC, so both the size and the CRC
        // expected below are known without computing them here.
        sandbox.drive.write("OUT/NODEDIFF.023", "123456789");
        // With no listing the file is not made at all, so these cases test a missing FILES.BBS and
        // not an empty one.
        if (!c.listing.empty())
            sandbox.drive.write("OUT/FILES.BBS", c.listing);
        sandbox.writeConfig(c.config);

        const TalvenRun run = sandbox.run();

        ASSERT_EQ(run.exitStatus, 0) << run.output;
        const std::vector<Hatched> hatched = hatchedIn(sandbox, c.flow);
        // FILES.BBS lies in the watched directory beside the new file, so a second entry here
        // would mean that the listing itself was taken for a file to send. The ASSERT also guards
        // the index 0 below.
        ASSERT_EQ(hatched.size(), 1U) << "FILES.BBS is never hatched";
        // The flow file names the file by its path on the host, not by the C:\OUT path of the
        // configuration.
        EXPECT_EQ(hatched[0].fileLine, sandbox.drive / "OUT/NODEDIFF.023");
        const fido::TicReading& reading = hatched[0].tic;
        EXPECT_FALSE(reading.damaged());
        // The reader keeps keywords it does not know apart, so an empty list shows that the run
        // wrote none outside its set.
        EXPECT_TRUE(reading.unknown.empty());
        const fido::TicFile& tic = reading.tic;
        EXPECT_EQ(tic.area, "NODEDIFF");
        EXPECT_EQ(tic.areaDescription, "");
        // The file enters the echo at this system, so the address it comes from and the address
        // that sends it are the same.
        EXPECT_EQ(tic.origin, "2:250/100");
        EXPECT_EQ(tic.from, "2:250/100");
        EXPECT_EQ(tic.to, c.to);
        EXPECT_EQ(tic.file, "NODEDIFF.023");
        EXPECT_EQ(tic.size, 9);
        // The CRC-32 of "123456789".
        EXPECT_EQ(tic.crc, 0xCBF43926u);
        // Read from the disk after the run, because the test does not choose the time the file
        // gets when it is written.
        struct stat info {};
        ASSERT_EQ(::stat((sandbox.drive / "OUT/NODEDIFF.023").c_str(), &info), 0);
        EXPECT_EQ(tic.date, static_cast<std::int64_t>(info.st_mtime)) << "its modification time";
        EXPECT_EQ(tic.description, c.description);
        // In the multi-line case the first line is both the description and the first long line,
        // and the continuation loses its leading blanks. The listing has the name in lower case
        // there, so the match must ignore case.
        EXPECT_EQ(tic.longDescription, c.longDescription);
        EXPECT_EQ(tic.created, "by " + std::string(fido::kProgramName));
        // Only this system has handled the file so far, so the path has a single hop.
        ASSERT_EQ(tic.path.size(), 1U);
        EXPECT_EQ(tic.path[0].address, "2:250/100");
        // The run took its time a little before this line reads the clock, so a minute of
        // difference is allowed. The words are then checked against the TIC's own time, which
        // leaves no such slack.
        EXPECT_LE(std::abs(tic.path[0].time - static_cast<std::int64_t>(std::time(nullptr))), 60);
        EXPECT_EQ(tic.path[0].words, fido::utcWords(tic.path[0].time));
        // The sender comes first, then the downlink, and the order counts in this comparison.
        EXPECT_EQ(tic.seenBy, c.seenBy);
        EXPECT_EQ(tic.password, c.password);
        EXPECT_NE(sandbox.log().find("NODEDIFF.023"), std::string::npos);
        EXPECT_EQ(sandbox.log().find("FILES.BBS"), std::string::npos);
    }
}

// TIC_PASSWORD pairs with TO_ADDRESS as TO_USER_NAME does; every downlink sees every other in
// Seenby; the stored copy with MESSAGE_DIR is a record marked Sent; a second run hatches only
// the file that is new.
TEST(FileEcho, TwoDownlinksTheirPasswordsAStoredRecordAndASecondRun) {
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    // An empty message takes number 1, so the records of the two runs must be numbered from 2.
    sandbox.drive.write("NETMAIL/1.msg", "");
    sandbox.drive.write("OUT/A.ZIP", "first");
    // Pairing goes by count and not by position: ONE belongs to the address that fileEcho()
    // already holds and TWO to 2:250/2, although ONE stands before that second address.
    sandbox.writeConfig(fileEcho()
                            .add("MESSAGE_DIR", "C:\\NETMAIL")
                            .add("TIC_PASSWORD", "ONE")
                            .add("TO_ADDRESS", "2:250/2")
                            .add("TO_USER_NAME", "Second")
                            .add("TIC_PASSWORD", "TWO")
                            .add("FILE_AREA_DESCRIPTION", "Daily diffs"));

    ASSERT_EQ(sandbox.run().exitStatus, 0);
    // Made only after the first run has ended, so A.ZIP is in the log by then and B.ZIP is the one
    // file left to hatch.
    sandbox.drive.write("OUT/B.ZIP", "second");
    const TalvenRun second = sandbox.run();

    ASSERT_EQ(second.exitStatus, 0) << second.output;
    // The first pair spells out its type so that the list has one; the second is converted to it.
    for (const auto& [flow, password] :
         {std::pair<std::string, std::string>{"outb/00fa0001.hlo", "ONE"},
          {"outb/00fa0002.hlo", "TWO"}}) {
        SCOPED_TRACE(flow);
        const std::vector<Hatched> hatched = hatchedIn(sandbox, flow);
        // One entry from each run: the second run must add to the flow file that still waits
        // there, neither replacing it nor listing A.ZIP again.
        ASSERT_EQ(hatched.size(), 2U);
        EXPECT_EQ(hatched[0].tic.tic.file, "A.ZIP");
        EXPECT_EQ(hatched[1].tic.tic.file, "B.ZIP");
        // Both TICs wait in the outbound together, so a name used twice would lose the first one.
        EXPECT_NE(hatched[0].ticPath, hatched[1].ticPath);
        for (const Hatched& file : hatched) {
            EXPECT_EQ(file.tic.tic.password, password);
            EXPECT_EQ(file.tic.tic.areaDescription, "Daily diffs");
            EXPECT_EQ(file.tic.tic.seenBy,
                      (std::vector<std::string>{"2:250/100", "2:250/1", "2:250/2"}));
        }
    }
    EXPECT_FALSE(sandbox.drive.exists("outb/00fa0001.hut")) << "no packet for a hatch";
    // A record of each batch for each downlink, one per run: 2 to 5.msg.
    EXPECT_EQ(sandbox.netmailFiles(),
              (std::vector<std::string>{"1.msg", "2.msg", "3.msg", "4.msg", "5.msg"}));
    EXPECT_TRUE(sandbox.drive.exists("OUT/A.ZIP")) << "the file stays where it is";
}

TEST(FileEcho, SettingsARunRefuses) {
    // The first case starts from Config::typical() because it must lack OUTBOUND_DIR; the others
    // start from a working echo and spoil one setting each.
    const struct {
        const char* what;
        Config config;
        const char* line;
    } cases[] = {
        {"FILE_AREA without OUTBOUND_DIR", Config::typical().add("FILE_AREA", "NODEDIFF"),
         "Error reading configuration file (FILE_AREA needs OUTBOUND_DIR)"},
        {"a blank in the tag", fileEcho().set("FILE_AREA", "NODE DIFF"),
         "Error reading configuration file (FILE_AREA holds a blank)"},
        {"a tag of 61 characters", fileEcho().set("FILE_AREA", std::string(61, 'A')),
         "Error reading configuration file (FILE_AREA too long)"},
        {"a password of 9 characters", fileEcho().add("TIC_PASSWORD", "123456789"),
         "Error reading configuration file (TIC_PASSWORD too long)"},
        {"an area description of 81 characters",
         fileEcho().add("FILE_AREA_DESCRIPTION", std::string(81, 'd')),
         "Error reading configuration file (FILE_AREA_DESCRIPTION too long)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        // A new file is waiting and the outbound exists, so the bad setting is the only thing that
        // can stop the run.
        sandbox.drive.write("OUT/A.ZIP", "first");
        sandbox.writeConfig(c.config);

        const TalvenRun run = sandbox.run();

        EXPECT_EQ(run.exitStatus, 1);
        // The whole list is compared, so the run must print this line and nothing more after the
        // banner.
        EXPECT_EQ(linesAfterBanner(run.output), std::vector<std::string>{c.line});
        // A refused run must not record A.ZIP, or the file would count as sent once the setting is
        // put right.
        EXPECT_EQ(sandbox.log(), "");
    }
}

// The check names the area, each downlink's password as set or not (never in the clear), and
// what each file's TICs would say of it, and where that comes from.
TEST(FileEcho, TheCheckShowsTheAreaThePasswordsAndTheDescriptions) {
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    sandbox.drive.write("OUT/A.ZIP", "first");
    sandbox.drive.write("OUT/B.ZIP", "second");
    sandbox.drive.write("OUT/FILES.BBS", "A.ZIP  The first file\r\n");
    // There are two downlinks but one password, which goes to the first, so the check has one of
    // each to show. A.ZIP is in FILES.BBS and B.ZIP is not, so B.ZIP falls back to
    // FILE_DESCRIPTION.
    sandbox.writeConfig(fileEcho()
                            .add("TIC_PASSWORD", "SECRET")
                            .add("TO_ADDRESS", "2:250/2")
                            .add("TO_USER_NAME", "Second")
                            .add("FILE_DESCRIPTION", "A new file"));

    const TalvenRun text = sandbox.run({"--check", "ROBOT"});
    const TalvenRun json = sandbox.run({"--check", "--json", "ROBOT"});

    EXPECT_EQ(text.exitStatus, 0) << text.output;
    // Each piece is looked for anywhere in the output, so their order is not tested. Some stop
    // short of the line's end, where a path or further wording follows.
    for (const std::string& line :
         {std::string("name Sysop, TIC password set\n"),
          std::string("name Second, no TIC password\n"),
          std::string(
              "  each a downlink of the file echo NODEDIFF: every new file is hatched to it "
              "with a TIC\n"),
          std::string("  hatch A.ZIP, 5 bytes, described by FILES.BBS as \"The first file\":\n"),
          std::string("  hatch B.ZIP, 6 bytes, described by FILE_DESCRIPTION as \"A new file\":\n"),
          std::string("    to 2:250/1: a TIC beside the flow file, flow file "),
          std::string("  pass over FILES.BBS, ")})
        EXPECT_NE(text.output.find(line), std::string::npos) << line << text.output;
    for (const std::string& field :
         {std::string("\"tic_password_set\":true"), std::string("\"file_area\":\"NODEDIFF\""),
          std::string("\"description\":\"The first file\",\"description_from\":\"FILES.BBS\"")})
        EXPECT_NE(json.output.find(field), std::string::npos) << field;
    // The configuration does hold this word, so a check that merely echoed the setting would fail
    // here, in either format.
    EXPECT_EQ(text.output.find("SECRET"), std::string::npos);
    EXPECT_EQ(json.output.find("SECRET"), std::string::npos);
}

// With LONG_NAMES a file whose name is no 8.3 name travels under an 8.3 alias in the node's
// folder of aliases: File names the alias, Lfile the long name, and the flow file lists the
// alias with `^`, so that only the alias goes once sent. The alias is a hard link, or, with the
// outbound on another file system, a copy; the file stays in the watched directory either way.
TEST(FileEcho, ALongNameTravelsUnderAnAliasALinkOrACopy) {
    // The hard link comes first, so that where no tmpfs can be mounted the skip, which leaves the
    // whole test, comes after that case has been checked.
    for (const bool otherFileSystem : {false, true}) {
        SCOPED_TRACE(otherFileSystem ? "the outbound on a tmpfs: a copy" : "a hard link");
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        // Declared outside the if so that the mount lasts through the run and the checks, and
        // after sandbox so that it is destroyed first, while the directory under it still exists.
        std::unique_ptr<TmpfsMount> tmpfs;
        if (otherFileSystem) {
            tmpfs = std::make_unique<TmpfsMount>(sandbox.drive / "outb", "size=1m");
            if (!tmpfs->mounted())
                GTEST_SKIP() << "no tmpfs: " << tmpfs->reason();
        }
        // Thirteen characters stand before the dot, so this is no 8.3 name and needs an alias.
        sandbox.drive.write("OUT/nodelist-2026.zip", "123456789");
        sandbox.writeConfig(fileEcho().add("LONG_NAMES", "Yes"));

        const TalvenRun run = sandbox.run();

        ASSERT_EQ(run.exitStatus, 0) << run.output;
        const std::vector<std::string> lines = flowLines(sandbox.drive.read("outb/00fa0001.hlo"));
        // One line for the alias and one for its TIC, in that order.
        ASSERT_EQ(lines.size(), 2U);
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with `^`.
        ASSERT_EQ(lines[0].rfind('^', 0), 0U) << lines[0];
        const std::string alias = lines[0].substr(1);
        // The flow line holds a host path after its mark, while drive.read() is given one relative
        // to the drive, so only the file name is kept and put after outb/ again.
        const fido::TicReading reading = fido::readTic(
            sandbox.drive.read("outb/" + fs::path(lines[1].substr(1)).filename().string()));
        EXPECT_FALSE(reading.damaged());
        EXPECT_EQ(reading.tic.file, fs::path(alias).filename().string());
        EXPECT_EQ(reading.tic.file.size(), 12U) << "eight characters, a dot and zip";
        // The alias keeps the long name's extension: the dot is at index 8, right after the eight
        // characters.
        EXPECT_EQ(reading.tic.file.substr(8), ".zip");
        EXPECT_EQ(reading.tic.longFile, "nodelist-2026.zip");
        EXPECT_EQ(reading.tic.crc, 0xCBF43926u);
        EXPECT_EQ(alias, sandbox.drive / ("outb/00fa0001.alias/" + reading.tic.file))
            << "in the node's folder of aliases";
        EXPECT_EQ(sandbox.drive.read("outb/00fa0001.alias/" + reading.tic.file), "123456789");
        struct stat original {};
        struct stat copy {};
        ASSERT_EQ(::stat((sandbox.drive / "OUT/nodelist-2026.zip").c_str(), &original), 0);
        ASSERT_EQ(::stat(alias.c_str(), &copy), 0);
        // A hard link shares the inode of its original. Links cannot cross file systems, so on the
        // tmpfs the alias has to be a file of its own.
        EXPECT_EQ(original.st_ino == copy.st_ino, !otherFileSystem);
    }
}

} // namespace
