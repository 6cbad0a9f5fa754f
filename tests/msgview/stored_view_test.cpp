// talven-msg on stored message files, run as the user runs it.
#include "fido/attributes.h"
#include "fido/version.h"
#include "message_fixtures.h"
#include "run_program.h"
#include "support/temp_dir.h"
#include "support/test_host.h"
#include "text/json_string.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// A file-attach message as the robot writes one, to a point, with every kludge line.
FidoMessage fileAttach() {
    FidoMessage message = netmail("2:250/100", "2:250/1.7", "C:\\OUT\\B.ZIP C:\\OUT\\C.ZIP ",
                                  "Two files for you.\r\n");
    message.setAttribute(0x0113);
    message.setTimesRead(1);
    message.setCost(5);
    message.setReplyTo(17);
    message.setNextReply(19);
    message.makeIntl();
    message.makeFmpt();
    message.makeTopt();
    message.makePid(fido::kProgramName);
    return message;
}

// Of the two attached files only B.ZIP is on drive C:, spelt in lower case.
TEST(StoredView, ShowsEveryFieldForAPerson) {
    TempDir dir;
    FidoMessage message = fileAttach();
    writeStoredMessage(message, dir / "18.msg");
    dir.write("OUT/b.zip", "PK");

    const ProgramRun run = runTalvenMsg({dir / "18.msg"}, {{"TALVEN_DRIVE_C", dir.path()}});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "File:       " + dir / "18.msg" +
                           "\n"
                           "From:       Ann Sysop, 2:250/100.0\n"
                           "To:         Bob Hub, 2:250/1.7\n"
                           "Subject:    C:\\OUT\\B.ZIP C:\\OUT\\C.ZIP \n"
                           "Date:       05 Mar 93  14:07:09\n"
                           "Attributes: 0x0113 Private Crash FileAttached Local\n"
                           "Times read: 1\n"
                           "Cost:       5\n"
                           "Reply to:   17\n"
                           "Next reply: 19\n"
                           "Attached:   C:\\OUT\\B.ZIP\n"
                           "            C:\\OUT\\C.ZIP (not found here)\n"
                           "Text:\n"
                           "    @INTL 2:250/1 2:250/100\n"
                           "    @TOPT 7\n"
                           "    @PID " +
                           std::string(fido::kProgramName) +
                           "\n"
                           "    Two files for you.\n");
}

// Quotes, backslashes and control bytes are escaped, and every byte from 0x80 up is written as
// the Latin-1 character of its value, also where the bytes would read as UTF-8: the code
// page 437 "Café" and the UTF-8 "Grüße" both come out byte for byte.
TEST(StoredView, JsonEscapesNamesAndText) {
    TALVEN_SKIP_ON_WINDOWS("its expectations are spelled in POSIX host paths");
    TempDir dir;
    FidoMessage message = fileAttach();
    message.setFromName("Ann \"Hub\" \\ Sysop");
    message.setSubject("Caf\x82 Gr\xc3\xbc\xc3\x9f"
                       "e");
    message.setText("Hi\x07 there\r\n\x01MSGID: 2:250/100 1a2b3c4d\r\n");
    message.setAttribute(0x0101);
    writeStoredMessage(message, dir / "18.msg");

    const ProgramRun run = runTalvenMsg({"--json", dir / "18.msg"});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "{\"file\":\"" + dir / "18.msg" +
                  "\",\"message\":null,\"offset\":null,"
                  "\"from\":{\"name\":\"Ann \\\"Hub\\\" \\\\ Sysop\",\"address\":\"2:250/100.0\","
                  "\"zone\":2,\"net\":250,\"node\":100,\"point\":0,\"note\":null},"
                  "\"to\":{\"name\":\"Bob Hub\",\"address\":\"2:250/1.7\","
                  "\"zone\":2,\"net\":250,\"node\":1,\"point\":7,\"note\":null},"
                  "\"subject\":\"Caf\\u0082 Gr\\u00c3\\u00bc\\u00c3\\u009fe\",\"area\":null,"
                  "\"date\":\"05 Mar 93 "
                  " 14:07:09\","
                  "\"attribute\":257,\"attribute_hex\":\"0x0101\","
                  "\"attribute_names\":[\"Private\",\"Local\"],"
                  "\"times_read\":1,\"cost\":5,\"reply_to\":17,\"next_reply\":19,\"attached\":[],"
                  "\"attached_missing\":[],"
                  "\"kludges\":[{\"key\":\"INTL\",\"value\":\"2:250/1 2:250/100\"},"
                  "{\"key\":\"TOPT\",\"value\":\"7\"},{\"key\":\"PID\",\"value\":\"" +
                  std::string(fido::kProgramName) +
                  "\"},"
                  "{\"key\":\"MSGID\",\"value\":\"2:250/100 1a2b3c4d\"}],"
                  "\"text\":\"\\u0001INTL 2:250/1 2:250/100\\r\\n\\u0001TOPT 7\\r\\n"
                  "\\u0001PID " +
                  std::string(fido::kProgramName) +
                  "\\r\\nHi\\u0007 there\\r\\n"
                  "\\u0001MSGID: 2:250/100 1a2b3c4d\\r\\n\"}\n");
}

// FidoNet text ends its lines with a bare CR; kludge lines may stand among the body's lines.
TEST(StoredView, ShowsCrLineEndsAsLinesAndKludgesVisibly) {
    TempDir dir;
    FidoMessage message =
        netmail("2:250/100", "2:250/1", "Hello",
                "\x01MSGID: 2:250/100 5f3e2a10\rHello Bob,\r\rthe files are on their way.\r"
                "\x01Via 2:250/100 @19930305.140709\r");
    message.makeIntl();
    writeStoredMessage(message, dir / "1.msg");

    const ProgramRun run = runTalvenMsg({dir / "1.msg"});

    EXPECT_EQ(run.status, 0);
    const std::string text = run.out.substr(run.out.find("Text:\n"));
    EXPECT_EQ(text, "Text:\n"
                    "    @INTL 2:250/1 2:250/100\n"
                    "    @MSGID: 2:250/100 5f3e2a10\n"
                    "    Hello Bob,\n"
                    "\n"
                    "    the files are on their way.\n"
                    "    @Via 2:250/100 @19930305.140709\n");
}

// An attached path is found as talven would find it: through the drive mapping, without regard
// to case, `/` or `\` between components, relative to the current directory; a directory is
// no file to send, and a drive that is not mapped holds nothing.
TEST(StoredView, JsonListsTheAttachedFilesNotFoundHere) {
    TempDir dir;
    dir.write("OUT/b.zip", "PK");
    dir.makeDir("OUT/OLD");
    const std::pair<std::string, bool> cases[] = {
        {"C:\\OUT\\B.ZIP", true}, {"c:/Out/b.Zip", true},    {"\\OUT\\B.ZIP", true},
        {"OUT\\B.ZIP", true},     {dir / "out/B.zip", true}, {"C:\\OUT\\GONE.ZIP", false},
        {"C:\\OUT\\OLD", false},  {"D:\\OUT\\B.ZIP", false}, {"C:\\OUT\\B.ZIP\\X", false},
    };
    const ScopedCwd inDir(dir.path());
    int number = 0;
    for (const auto& [path, found] : cases) {
        SCOPED_TRACE(path);
        const std::string name = std::to_string(++number) + ".msg";
        FidoMessage message = netmail("2:250/100", "2:250/1", path.c_str(), "");
        message.setAttribute(fido::attribute::kFileAttached);
        writeStoredMessage(message, dir / name);

        const ProgramRun run = runTalvenMsg({"--json", name}, {{"TALVEN_DRIVE_C", dir.path()}});

        EXPECT_EQ(run.status, 0);
        const std::string listed = "[" + text::jsonString(path) + "]";
        EXPECT_NE(run.out.find("\"attached\":" + listed +
                               ",\"attached_missing\":" + (found ? "[]" : listed) + ","),
                  std::string::npos)
            << run.out;
    }
}

// What stands at the path, or does not, is told in the file's one line, and nothing is shown.
TEST(StoredView, WhatIsNoStoredMessageIsToldInOneLine) {
    TALVEN_SKIP_ON_WINDOWS("an unmapped drive is the host's own");
    TempDir dir;
    dir.write("short.msg", std::string(100, 'x'));
    dir.makeDir("folder.msg");
    const struct {
        std::string file;
        std::string problem;
    } cases[] = {
        {dir / "short.msg", "only 100 bytes, shorter than the 190-byte header of a stored message"},
        {dir / "folder.msg", "is a directory, not a stored message"},
        {"Q:\\NETMAIL\\1.MSG",
         "no such file: drive Q: is not mapped (TALVEN_DRIVE_Q names its directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);

        const ProgramRun run = runTalvenMsg({c.file});

        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "talven-msg: " + c.file + ": " + c.problem + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// Files are named as the user gave them, here relative to the current directory.
TEST(StoredView, MissingFileIsReportedAndTheOthersAreStillShown) {
    TempDir dir;
    FidoMessage first = netmail("2:250/100", "2:250/1", "first", "One\r");
    FidoMessage second = netmail("2:250/100", "2:250/1", "second", "Two\r");
    writeStoredMessage(first, dir / "1.msg");
    writeStoredMessage(second, dir / "3.msg");
    const ScopedCwd inDir(dir.path());

    const ProgramRun run = runTalvenMsg({"1.msg", "2.msg", "3.msg"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "talven-msg: 2.msg: no such file\n");
    const std::size_t one = run.out.find("File:       1.msg\n");
    const std::size_t three = run.out.find("\nFile:       3.msg\n");
    ASSERT_NE(one, std::string::npos) << run.out;
    ASSERT_NE(three, std::string::npos) << run.out;
    EXPECT_LT(one, three);
    EXPECT_NE(run.out.find("Subject:    second\n", three), std::string::npos);
}

} // namespace
