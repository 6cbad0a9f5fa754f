// talven-msg --tic: every keyword of a TIC in words, the Crc and Size checked against the file
// beside it, a damaged TIC named as such (status 1), and the JSON form.
#include "fido/tic_file.h"
#include "fido/version.h"
#include "run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a TIC with each field below filled in. `size` and `crc` are written as given and never
// computed from a file, so each test decides by the bytes it puts on disk whether they match.
fido::TicFile ticFor(const std::string& file, std::int64_t size, std::uint32_t crc) {
    fido::TicFile tic;
    tic.area = "NODEDIFF";
    tic.areaDescription = "Daily diffs";
    tic.origin = "2:250/100";
    tic.from = "2:250/100";
    tic.to = "2:250/1";
    tic.file = file;
    tic.size = size;
    tic.crc = crc;
    tic.description = "Nodediff";
    tic.created = "by " + std::string(fido::kProgramName);
    // The time is the last second of 2026 in UTC. The Path line expected below spells that date
    // out as fixed text, so it also pins what utcWords returns.
    tic.path = {{"2:250/100", 1798761599, fido::utcWords(1798761599)}};
    tic.seenBy = {"2:250/100", "2:250/1"};
    // A value found nowhere else in the TIC, so that searching the whole output for it shows
    // whether the password leaked.
    tic.password = "SECRET";
    return tic;
}

TEST(TicView, ShowsEveryKeywordAndChecksTheFileBesideIt) {
    // CBF43926 is the CRC-32 of the nine digits "123456789". The second case changes only the last
    // digit: the length stays 9, so the Size line is the same and only the Crc can tell the files
    // apart.
    struct Case {
        const char* what;
        const char* fileBytes; // null: no file beside the TIC
        // The first two end at the open bracket's verdict, because text that depends on the
        // temporary directory follows.
        const char* crcLine;
    } const cases[] = {
        {"the file matches", "123456789", "Crc:        CBF43926 (matches "},
        {"the file has other bytes", "123456780", "Crc:        CBF43926 (does not match "},
        {"the file is not there", nullptr, "Crc:        CBF43926 (file not found here)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh directory for each case, so that the last case cannot find the file an earlier
        // one wrote.
        TempDir dir;
        if (c.fileBytes != nullptr)
            dir.write("NODEDIFF.023", c.fileBytes);
        dir.write("0a1b2c3d.tic", fido::ticText(ticFor("NODEDIFF.023", 9, 0xCBF43926u)));

        const ProgramRun run = runTalvenMsg({"--tic", dir / "0a1b2c3d.tic"});

        // A Crc that does not match, or a file that is absent, is reported in the listing only:
        // the status stays 0 and the error output empty.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        for (const std::string& line :
             {std::string("Area:       NODEDIFF (Daily diffs)\n"),
              std::string("To:         2:250/1\n"), std::string("File:       NODEDIFF.023\n"),
              std::string("Size:       9 bytes\n"), std::string(c.crcLine),
              std::string("Path:       2:250/100 1798761599 (Thu Dec 31 23:59:59 2026 UTC)\n"),
              std::string("Seen by:    2:250/100\n            2:250/1\n"),
              std::string("Password:   set\n")})
            EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
        EXPECT_EQ(run.out.find("SECRET"), std::string::npos) << "no password in the clear";
    }
}

// A TIC is anyone's text: what it says reaches the terminal with its control bytes in caret
// form, so that no TIC can clear the screen or set the window's title.
TEST(TicView, ControlBytesAreShownInCaretForm) {
    TempDir dir;
    // The caret form is the byte with bit 0x40 flipped: 0x1B becomes ^[, 0x07 ^G, 0x01 ^A and 0x7F
    // ^?. The two Ldesc lines also show that a repeated keyword continues under its first line.
    dir.write("0a1b2c3d.tic", fido::ticText(ticFor("NODEDIFF.023", 9, 0xCBF43926u)) +
                                  "Desc \x1b[2J\x1b]0;title\x07\r\nLdesc a\x7f\r\nLdesc b\x01\r\n");

    const ProgramRun run = runTalvenMsg({"--tic", dir / "0a1b2c3d.tic"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Desc:       ^[[2J^[]0;title^G\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Ldesc:      a^?\n            b^A\n"), std::string::npos) << run.out;
    // The cast keeps bytes from 0x80 up from counting as negative where char is signed. DEL, 0x7F,
    // lies above this bound, so the Ldesc expectation is what covers it.
    for (const char c : run.out)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
}

TEST(TicView, ADamagedTicIsShownAndNamedWithStatusOne) {
    TempDir dir;
    // Crc is present but unreadable, so it is expected twice: among the lacking keywords and as
    // the one that cannot be read. The other four are simply absent.
    dir.write("bad.tic", "Area NODEDIFF\r\nFile NONE.ZIP\r\nCrc 1234\r\n");
    // GOOD.ZIP is not written either, which alone does not change the status, so the 1 below comes
    // from bad.tic.
    dir.write("good.tic", fido::ticText(ticFor("GOOD.ZIP", 0, 0)));

    const ProgramRun run = runTalvenMsg({"--tic", dir / "bad.tic", dir / "good.tic"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "talven-msg: " + (dir / "bad.tic") +
                           ": damaged TIC: lacks Origin, From, Crc, Path, Seenby; cannot read "
                           "its Crc\n");
    EXPECT_NE(run.out.find("Damaged:    lacks Origin, From, Crc, Path, Seenby; cannot read its "
                           "Crc\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("TIC:        " + (dir / "good.tic")), std::string::npos)
        << "the next file is shown all the same";
}

TEST(TicView, JsonIsOneObjectPerTicWithTheFileCheck) {
    TempDir dir;
    dir.write("NODEDIFF.023", "123456789");
    dir.write("0a1b2c3d.tic", fido::ticText(ticFor("NODEDIFF.023", 9, 0xCBF43926u)));

    const ProgramRun run = runTalvenMsg({"--tic", "--json", dir / "0a1b2c3d.tic"});

    EXPECT_EQ(run.status, 0) << run.err;
    // Must stop the test here: with empty output, find gives npos and size() - 1 wraps round to
    // the same value, so the one-line check would pass.
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line";
    for (const std::string& field :
         {std::string("\"area\":\"NODEDIFF\""), std::string("\"crc\":\"CBF43926\""),
          std::string("\"crc_matches\":true"), std::string("\"size_matches\":true"),
          std::string("\"seen_by\":[\"2:250/100\",\"2:250/1\"]"),
          std::string("\"password_set\":true"), std::string("\"missing\":[]")})
        EXPECT_NE(run.out.find(field), std::string::npos) << field << run.out;
    EXPECT_EQ(run.out.find("SECRET"), std::string::npos);
}

// In an outbound listing each TIC its flow file names is shown under the flow file, its Crc
// checked against the file the line before it names.
TEST(TicView, TheOutboundListingShowsEachTicUnderItsFlowFile) {
    TempDir dir;
    // The file lies in another directory than the TIC, so a match can only come through the path
    // in the flow file.
    dir.write("files/NODEDIFF.023", "123456789");
    dir.write("outb/0a1b2c3d.tic", fido::ticText(ticFor("NODEDIFF.023", 9, 0xCBF43926u)));
    // The order of the two lines matters, as the TIC is checked against the line before it. The ^
    // in front of the TIC's path is a flow file mark and no part of the name shown.
    dir.write("outb/00fa0001.hlo",
              (dir / "files/NODEDIFF.023") + "\r\n^" + (dir / "outb/0a1b2c3d.tic") + "\r\n");

    const ProgramRun run = runTalvenMsg({"--outbound", dir / "outb"});
    const ProgramRun json = runTalvenMsg({"--outbound", "--json", dir / "outb"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("TIC:        " + (dir / "outb/0a1b2c3d.tic") + "\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Crc:        CBF43926 (matches " + (dir / "files/NODEDIFF.023") + ")"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"crc_matches\":true"), std::string::npos) << json.out;
}

} // namespace
