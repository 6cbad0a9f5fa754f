// A hatch against what a hostile local user or a careless sysop leaves in the watched
// directory: a FILES.BBS planted as a link or a second name of a private file, listings whose
// entries no TIC can carry, long names, and a long-named link.
#include "bulk_run.h"
#include "check_reading.h"
#include "fido/crc32.h"
#include "hatch_reading.h"
#include "outbound_reading.h"
#include "support/address_space.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kSecret = "MACHINE  example.org login root password hunter2\r\n";

struct ListingCase {
    const char* why;
    // Puts FILES.BBS in place; the private file is at C:\secret.
    void (*plant)(const Sandbox&, uid_t nobody);
    std::string warning; // after the listing's host path; empty: none
    std::string description;
};

// FILES.BBS is read under the rule the files sent obey: a link another user made, or a file
// with a second name, is not read, and its text reaches no TIC.
TEST(HatchHostile, FilesBbsIsReadOnlyUnderTheOwnerRule) {
    const passwd* const nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root and the user nobody, to make another user's link";
    const ListingCase cases[] = {
        {"a link by another user to a private file",
         [](const Sandbox& s, uid_t user) {
             const std::string link = s.drive / "OUT/FILES.BBS";
             fs::create_symlink(s.drive / "secret", link);
             ASSERT_EQ(lchown(link.c_str(), user, user), 0);
         },
         " not read: a link made by another user", "MACHINE"},
        {"a second name of a private file",
         [](const Sandbox& s, uid_t) {
             fs::create_hard_link(s.drive / "secret", s.drive / "OUT/FILES.BBS");
         },
         " not read: it has a second name", "MACHINE"},
        {"a link by the run's user to a listing kept elsewhere",
         [](const Sandbox& s, uid_t) {
             fs::create_symlink(s.drive / "secret", s.drive / "OUT/files.bbs");
         },
         "", "example.org login root password hunter2"},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        sandbox.drive.write("OUT/MACHINE", "new");
        sandbox.drive.write("secret", kSecret);
        fs::permissions(sandbox.drive / "secret", fs::perms(0600));
        fs::permissions(sandbox.drive / "OUT", fs::perms(01777));
        c.plant(sandbox, nobody->pw_uid);
        sandbox.writeConfig(fileEcho().add("TO_ADDRESS", "2:250/2"));

        const TalvenRun check = runTalven(sandbox.invocation({"--check", "ROBOT"}));
        const TalvenRun run = sandbox.run();

        ASSERT_EQ(run.exitStatus, 0) << run.output;
        for (const char* flow : {"outb/00fa0001.hlo", "outb/00fa0002.hlo"}) {
            const std::vector<Hatched> hatched = hatchedIn(sandbox, flow);
            ASSERT_EQ(hatched.size(), 1U);
            EXPECT_EQ(hatched[0].tic.tic.description, c.description);
        }
        const std::string listing =
            sandbox.drive / (c.warning.empty() ? "OUT/files.bbs" : "OUT/FILES.BBS");
        const std::string warning = "File listing " + listing + c.warning;
        EXPECT_EQ(run.output.find(warning) != std::string::npos, !c.warning.empty()) << run.output;
        EXPECT_EQ(check.output.find(warning) != std::string::npos, !c.warning.empty())
            << check.output;
        if (!c.warning.empty()) {
            EXPECT_EQ(check.output.find("hunter2"), std::string::npos) << check.output;
        }
    }
}

// A listing's entry is cut to what a file processor reads of a TIC: Desc to 80 characters,
// every line within 256 bytes with its CR LF, at most 25 Ldesc lines; a warning says so.
TEST(HatchHostile, DescriptionsAreCutToWhatATicCarries) {
    const struct {
        const char* why;
        std::string listing;
        std::size_t longLines;
    } cases[] = {
        {"a 5 MB line with no line end", "MACHINE  " + std::string(5 << 20, 'x'), 0},
        {"an entry of 200 kB", "MACHINE  " + std::string(200 << 10, 'y') + "\r\n", 0},
        {"100,000 continuation lines",
         [] {
             std::string text = "MACHINE  first\r\n";
             for (int i = 0; i < 100000; ++i)
                 text += " more\r\n";
             return text;
         }(),
         25},
        {"a continuation line of 1000 bytes",
         "MACHINE  first\r\n " + std::string(1000, 'z') + "\r\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        sandbox.drive.write("OUT/MACHINE", "new");
        sandbox.drive.write("OUT/FILES.BBS", c.listing);
        sandbox.writeConfig(fileEcho());

        const TalvenRun run = sandbox.run();

        ASSERT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_NE(run.output.find("Description of " + (sandbox.drive / "OUT/MACHINE") +
                                  " cut to what a TIC carries"),
                  std::string::npos)
            << run.output;
        const std::vector<Hatched> hatched = hatchedIn(sandbox, "outb/00fa0001.hlo");
        ASSERT_EQ(hatched.size(), 1U);
        const fido::TicReading& reading = hatched[0].tic;
        EXPECT_FALSE(reading.damaged());
        EXPECT_LE(reading.tic.description.size(), 80U);
        EXPECT_FALSE(reading.tic.description.empty());
        EXPECT_EQ(reading.tic.longDescription.size(), c.longLines);
        for (const std::string& line : flowLines(hatched[0].ticText))
            EXPECT_LE(line.size() + 2, 256U) << line.substr(0, 20);
    }
}

// With no stored record (no MESSAGE_DIR) no subject is written: a long name need only fit
// the TIC's Lfile line. With one, the subject's limit holds as it always has.
TEST(HatchHostile, AHatchWithNoSubjectTakesNamesUpToTheLfileLine) {
    const std::string name100 = std::string(96, 'a') + ".zip";
    const std::string name200 = std::string(196, 'b') + ".zip";
    const std::string name250 = std::string(246, 'c') + ".zip";
    for (const bool withRecord : {false, true}) {
        SCOPED_TRACE(withRecord ? "with MESSAGE_DIR" : "a hatch only");
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        sandbox.drive.write("NETMAIL/1.msg", "");
        for (const std::string& name : {name100, name200, name250})
            sandbox.drive.write("OUT/" + name, "new");
        Config config = fileEcho().add("LONG_NAMES", "Yes");
        if (withRecord)
            config.add("MESSAGE_DIR", "C:\\NETMAIL");
        sandbox.writeConfig(config);

        const TalvenRun run = sandbox.run();

        ASSERT_EQ(run.exitStatus, 0) << run.output;
        const std::vector<Hatched> hatched = hatchedIn(sandbox, "outb/00fa0001.hlo");
        const std::vector<std::string> lines = linesAfterBanner(run.output);
        if (withRecord) {
            EXPECT_TRUE(hatched.empty());
            EXPECT_EQ(lines.size(), 3U) << run.output;
            continue;
        }
        ASSERT_EQ(hatched.size(), 2U);
        EXPECT_EQ(hatched[0].tic.tic.longFile, name100);
        EXPECT_EQ(hatched[1].tic.tic.longFile, name200);
        EXPECT_EQ(lines, std::vector<std::string>{"Skipped " + name250 + ": too long for a TIC"});
    }
}

// A downlink whose busy flag a live mailer holds over three runs ends each of them before
// any node is written, so that once it is free every node gets every file once, in a hatch
// and in the outbound's netmail alike.
TEST(HatchHostile, ABusyDownlinkMakesNoOtherGetAFileTwice) {
    const struct {
        const char* why;
        Config config;
        std::size_t linesPerFile; // in a flow file
    } cases[] = {
        {"a hatch", fileEcho(), 2},
        {"netmail in the outbound",
         Config::typical()
             .remove("MESSAGE_DIR")
             .add("OUTBOUND_DIR", "C:\\outb")
             .set("SCAN_PATTERN", "*.*"),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        sandbox.writeConfig(
            Config(c.config).add("TO_ADDRESS", "2:250/2").add("TO_ADDRESS", "2:250/3"));
        sandbox.drive.write("outb/00fa0002.bsy", std::to_string(getpid()) + "\n");
        TalvenInvocation invocation = sandbox.invocation();
        invocation.environment.push_back({"TALVEN_LOCK_WAIT", "0"});
        for (int run = 1; run <= 3; ++run) {
            sandbox.drive.write("OUT/FILE" + std::to_string(run) + ".ZIP", "new");
            const TalvenRun busy = runTalven(invocation);
            EXPECT_EQ(busy.exitStatus, 1);
            EXPECT_EQ(linesAfterBanner(busy.output),
                      std::vector<std::string>{"Outbound busy for 2:250/2. Aborting..."});
        }
        EXPECT_EQ(sandbox.log(), "");
        fs::remove(sandbox.drive / "outb/00fa0002.bsy");
        ASSERT_EQ(runTalven(invocation).exitStatus, 0);

        for (const char* flow : {"outb/00fa0001.hlo", "outb/00fa0002.hlo", "outb/00fa0003.hlo"}) {
            SCOPED_TRACE(flow);
            EXPECT_EQ(flowLines(sandbox.drive.read(flow)).size(), 3 * c.linesPerFile);
        }
    }
}

// The alias of a long name is the long name's own: the same at every downlink and for every
// version, never a TIC's form, and it holds the very bytes that were summed, also where the
// long name is a link that resolves to another file beside the alias.
TEST(HatchHostile, AnAliasIsTheLongNamesOwnAndHoldsTheSummedBytes) {
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    sandbox.drive.write("OUT/REAL.ZIP", "the real bytes");
    fs::create_symlink("REAL.ZIP", sandbox.drive / "OUT/a-long-linked-name.zip");
    sandbox.drive.write("OUT/looks-like-a.tic", "data");
    sandbox.drive.write("OUT/a-long-name.zip", "version 1");
    sandbox.writeConfig(fileEcho().add("LONG_NAMES", "Yes").add("TO_ADDRESS", "2:250/2"));
    // What the alias of the link would resolve to inside a node's folder of aliases.
    sandbox.drive.makeDir("outb/00fa0001.alias");
    sandbox.drive.write("outb/00fa0001.alias/REAL.ZIP", "other bytes");
    sandbox.drive.write("outb/REAL.ZIP", "other bytes");

    ASSERT_EQ(sandbox.run().exitStatus, 0);
    fs::remove(sandbox.drive / "OUT/a-long-name.zip"); // a new file, as a copy over it makes
    sandbox.drive.write("OUT/a-long-name.zip", "version two");
    // The mailer has sent downlink 1's aliases meanwhile; downlink 2's still wait.
    std::map<std::string, std::string> firstAliases; // long name: alias, downlink 1
    for (const Hatched& file : hatchedIn(sandbox, "outb/00fa0001.hlo")) {
        firstAliases[file.tic.tic.longFile] = file.tic.tic.file;
        if (file.fileLine.rfind('^', 0) == 0)
            fs::remove(file.fileLine.substr(1));
    }
    const TalvenRun second = sandbox.run();
    ASSERT_EQ(second.exitStatus, 0) << second.output;

    for (const char* node : {"00fa0001", "00fa0002"}) {
        SCOPED_TRACE(node);
        const std::vector<Hatched> hatched =
            hatchedIn(sandbox, std::string("outb/") + node + ".hlo");
        ASSERT_EQ(hatched.size(), 5U) << "REAL.ZIP, three long names, then the new version";
        for (const Hatched& file : hatched) {
            const fido::TicFile& tic = file.tic.tic;
            if (tic.longFile.empty())
                continue;
            SCOPED_TRACE(tic.longFile);
            EXPECT_EQ(file.fileLine,
                      "^" + (sandbox.drive / ("outb/" + std::string(node) + ".alias/" + tic.file)));
            if (&file != &hatched[4]) {
                EXPECT_EQ(tic.file, firstAliases[tic.longFile]) << "the same at every downlink";
            }
            EXPECT_EQ(tic.file.size(), 12U);
            EXPECT_GE(tic.file[0], 'g') << "no alias is a node's hex name";
            EXPECT_NE(tic.file.substr(8), ".tic");
            // Downlink 1's first aliases are sent and gone; downlink 2's still wait.
            if (std::string(node) == "00fa0002" && tic.longFile == "a-long-linked-name.zip") {
                fido::FileSum sum;
                ASSERT_TRUE(fido::sumFile(file.fileLine.substr(1), sum));
                EXPECT_EQ(sum.crc, tic.crc) << "the alias holds the bytes the TIC describes";
            }
        }
        EXPECT_EQ(hatched[4].tic.tic.longFile, "a-long-name.zip");
        if (std::string(node) == "00fa0001") {
            EXPECT_EQ(hatched[4].tic.tic.file, firstAliases["a-long-name.zip"])
                << "a new version keeps the alias, so that it replaces the old one";
        } else {
            // The old version still waits under the alias: the new one takes a variant and
            // the old keeps its bytes, which its TIC describes.
            EXPECT_NE(hatched[4].tic.tic.file, firstAliases["a-long-name.zip"]);
            EXPECT_EQ(sandbox.drive.read("outb/00fa0002.alias/" + firstAliases["a-long-name.zip"]),
                      "version 1");
        }
    }
}

// TIC names never come back at a node: six runs in a second or two with the mailer sending
// everything between them, two configurations hatching into one outbound in turn.
TEST(HatchHostile, TicNamesNeverComeBackWhileTheMailerSendsThem) {
    Sandbox sandbox;
    sandbox.drive.makeDir("outb");
    sandbox.drive.makeDir("NET2");
    sandbox.writeConfig(fileEcho());
    sandbox.drive.write("WORK/OTHER.CNF", Config(fileEcho())
                                              .set("FILE_AREA", "OTHERS")
                                              .set("SCAN_DIR", "C:\\OUT2")
                                              .set("LOG_FILE", "C:\\WORK\\OTHER.LOG")
                                              .text());
    std::set<std::string> names;
    int given = 0;
    for (int run = 1; run <= 6; ++run) {
        const std::string directory = run % 2 == 0 ? "OUT2/" : "OUT/";
        sandbox.drive.write(directory + "R" + std::to_string(run) + ".ZIP", "new");
        const TalvenRun done = runTalven(sandbox.invocation({run % 2 == 0 ? "OTHER" : "ROBOT"}));
        ASSERT_EQ(done.exitStatus, 0) << done.output;
        // The mailer sends the TIC and deletes it, as `^` asks, and then the flow file.
        for (const Hatched& file : hatchedIn(sandbox, "outb/00fa0001.hlo")) {
            ++given;
            EXPECT_TRUE(names.insert(fs::path(file.ticPath).filename().string()).second)
                << file.ticPath << " given twice";
            fs::remove(file.ticPath);
        }
        fs::remove(sandbox.drive / "outb/00fa0001.hlo");
    }
    EXPECT_EQ(given, 6);
}

// A link or a second name planted at the counter's name is never written through.
TEST(HatchHostile, TheTicCounterIsNeverWrittenThroughALink) {
    for (const bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "a hard link" : "a symbolic link");
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        sandbox.drive.write("precious", "keep me");
        const std::string counter = sandbox.drive / "outb/talven.seq";
        if (hardLink)
            fs::create_hard_link(sandbox.drive / "precious", counter);
        else
            fs::create_symlink(sandbox.drive / "precious", counter);
        sandbox.drive.write("OUT/R1.ZIP", "new");
        sandbox.writeConfig(fileEcho());

        const TalvenRun check = runTalven(sandbox.invocation({"--check", "ROBOT"}));
        const TalvenRun run = sandbox.run();

        EXPECT_EQ(run.exitStatus, 1);
        const std::string line = "Outbound file " + counter + " is not a regular file. Aborting...";
        EXPECT_EQ(linesAfterBanner(run.output), std::vector<std::string>{line});
        EXPECT_EQ(check.exitStatus, 1);
        EXPECT_EQ(outputLines(check.output).back(), line) << "the check names the run's line";
        EXPECT_EQ(sandbox.drive.read("precious"), "keep me");
        EXPECT_EQ(sandbox.log(), "");
    }
}

// A TIC that carries a password is no more readable than the configuration that holds it,
// and belongs to the outbound's owner and group, so that the mailer can send it; one without
// is as any new file. As root, the node's folder of aliases is the outbound owner's too.
TEST(HatchHostile, ATicWithAPasswordIsNoMoreReadableThanTheConfiguration) {
    const passwd* const nobody = getpwnam("nobody");
    for (const unsigned configurationMode : {0600U, 0640U}) {
        SCOPED_TRACE(configurationMode);
        Sandbox sandbox;
        sandbox.drive.makeDir("outb");
        if (geteuid() == 0 && nobody != nullptr) {
            ASSERT_EQ(chown((sandbox.drive / "outb").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        sandbox.drive.write("OUT/a-long-name.zip", "new");
        sandbox.writeConfig(fileEcho()
                                .add("LONG_NAMES", "Yes")
                                .add("TIC_PASSWORD", "SECRET")
                                .add("TO_ADDRESS", "2:250/2"));
        fs::permissions(sandbox.drive / "WORK/ROBOT.CNF", fs::perms(configurationMode));
        struct stat outbound {};
        ASSERT_EQ(::stat((sandbox.drive / "outb").c_str(), &outbound), 0);

        ASSERT_EQ(sandbox.run().exitStatus, 0);

        for (const auto& [flow, secret] : {std::pair<const char*, bool>{"outb/00fa0001.hlo", true},
                                           {"outb/00fa0002.hlo", false}}) {
            SCOPED_TRACE(flow);
            const std::vector<Hatched> hatched = hatchedIn(sandbox, flow);
            ASSERT_EQ(hatched.size(), 1U);
            EXPECT_EQ(hatched[0].tic.tic.password, secret ? "SECRET" : "");
            struct stat tic {};
            ASSERT_EQ(::stat(hatched[0].ticPath.c_str(), &tic), 0);
            if (secret) {
                EXPECT_EQ(tic.st_mode & 07777, configurationMode);
                EXPECT_EQ(tic.st_gid, outbound.st_gid);
                if (geteuid() == 0) {
                    EXPECT_EQ(tic.st_uid, outbound.st_uid);
                }
            } else {
                const mode_t mask = umask(0);
                umask(mask);
                EXPECT_EQ(tic.st_mode & 07777, 0666U & ~mask) << "an ordinary new file";
            }
        }
        struct stat aliases {};
        ASSERT_EQ(::stat((sandbox.drive / "outb/00fa0001.alias").c_str(), &aliases), 0);
        EXPECT_EQ(aliases.st_uid, geteuid() == 0 ? outbound.st_uid : geteuid());
    }
}

// The alias copied across file systems goes block by block: a 256 MB long-named file is
// hatched into an outbound on a tmpfs within an address space of 128 MB.
TEST(HatchHostile, AnAliasCopyFitsInBoundedMemory) {
    if (!addressSpaceCanBeLimited())
        GTEST_SKIP() << "a sanitizer build reserves its address space at start";
    Sandbox sandbox;
    TmpfsMount tmpfs(sandbox.drive / "outb", "size=512m");
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs: " << tmpfs.reason();
    sandbox.makeFile("OUT/a-long-named-archive.zip", std::int64_t{256} << 20);
    sandbox.writeConfig(fileEcho().add("LONG_NAMES", "Yes"));
    TalvenInvocation invocation = sandbox.invocation();
    invocation.program = "/usr/bin/prlimit";
    invocation.argv0 = "prlimit";
    invocation.arguments = {"--as=" + std::to_string(128 << 20), TALVEN_BINARY, "ROBOT"};

    const TalvenRun run = runTalven(invocation);

    ASSERT_EQ(run.exitStatus, 0) << run.output << run.errors;
    const std::vector<Hatched> hatched = hatchedIn(sandbox, "outb/00fa0001.hlo");
    ASSERT_EQ(hatched.size(), 1U);
    EXPECT_EQ(fs::file_size(hatched[0].fileLine.substr(1)), std::uintmax_t{256} << 20);
    EXPECT_EQ(hatched[0].tic.tic.size, std::int64_t{256} << 20);
}

} // namespace
