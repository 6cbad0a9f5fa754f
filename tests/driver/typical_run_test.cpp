// Whole runs of talven: what a run writes (messages, log lines, the rescan flag), how it
// numbers and batches messages, and what it leaves when it stops.
#include "fido/version.h"
#include "sandbox.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

const std::string kFileListHeader = "\r\n\r\n***\r\n\r\nAttached files\r\n--------------\r\n"
                                    "\r\nFile name           Size\r\n"
                                    "------------  ----------\r\n";

std::string row(const std::string& name, long long size) {
    char text[64];
    std::snprintf(text, sizeof text, "%12s  %10lld\r\n", name.c_str(), size);
    return text;
}

TEST(TypicalRun, AttachesTheNewFilesToOneMessageAndRecordsThem) {
    Sandbox sandbox;
    sandbox.drive.write("NETMAIL/17.MSG", "an older message");
    sandbox.makeFile("OUT/A.ZIP", 100);
    sandbox.makeFile("OUT/B.ZIP", 200);
    sandbox.makeFile("OUT/C.ZIP", 300);
    sandbox.drive.write("WORK/TALVEN.LOG", logLine("A.ZIP", 100));
    sandbox.writeConfig(Config::typical().set("INIT_SCAN", "Yes").set("ADD_FILELIST", "Yes"));

    const TalvenRun run = sandbox.run();

    EXPECT_EQ(run.output, banner());
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(sandbox.netmailFiles(), (std::vector<std::string>{"17.MSG", "18.msg"}));
    EXPECT_EQ(sandbox.drive.read("NETMAIL/17.MSG"), "an older message");
    const StoredMessage message = sandbox.message("18.msg");
    EXPECT_EQ(message.fromUserName, "File Robot");
    EXPECT_EQ(message.toUserName, "Sysop");
    EXPECT_EQ(message.subject, "C:\\OUT\\B.ZIP C:\\OUT\\C.ZIP ");
    EXPECT_TRUE(
        std::regex_match(message.dateTime, std::regex("[0-3][0-9] [A-Z][a-z][a-z] [0-9][0-9]  "
                                                      "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        << message.dateTime;
    EXPECT_EQ(message.timesRead, 0);
    EXPECT_EQ(message.origZone, 2);
    EXPECT_EQ(message.origNet, 250);
    EXPECT_EQ(message.origNode, 100);
    EXPECT_EQ(message.origPoint, 0);
    EXPECT_EQ(message.destZone, 2);
    EXPECT_EQ(message.destNet, 250);
    EXPECT_EQ(message.destNode, 1);
    EXPECT_EQ(message.destPoint, 0);
    EXPECT_EQ(message.cost, 0);
    EXPECT_EQ(message.replyTo, 0);
    EXPECT_EQ(message.attribute, 0x0311); // Private, File attached, Local, Hold
    EXPECT_EQ(message.nextReply, 0);
    EXPECT_TRUE(message.fieldsZeroFilled);
    EXPECT_TRUE(message.endsInOneNul);
    EXPECT_EQ(message.textArea,
              expectedTextArea("2:250/1 2:250/100", Sandbox::kLetter + kFileListHeader +
                                                        row("B.ZIP", 200) + row("C.ZIP", 300)));
    EXPECT_EQ(sandbox.log(), logLine("A.ZIP", 100) + logLine("B.ZIP", 200) + logLine("C.ZIP", 300));
    EXPECT_TRUE(sandbox.drive.exists("DB/DBRIDGE.RSN"));
    EXPECT_EQ(sandbox.drive.read("DB/DBRIDGE.RSN"), "");
}

TEST(TypicalRun, ASecondRunSendsNothing) {
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 200);
    ASSERT_EQ(sandbox.run().exitStatus, 0);
    const std::string firstMessage = sandbox.drive.read("NETMAIL/1.msg");
    const std::string log = sandbox.log();

    const TalvenRun second = sandbox.run();

    EXPECT_EQ(second.output, banner());
    EXPECT_EQ(second.exitStatus, 0);
    EXPECT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
    EXPECT_EQ(sandbox.drive.read("NETMAIL/1.msg"), firstMessage);
    EXPECT_EQ(sandbox.log(), log);
}

TEST(TypicalRun, AFileWhoseSizeChangedIsSentAgain) {
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 200);
    sandbox.drive.write("WORK/TALVEN.LOG", logLine("B.ZIP", 150));

    EXPECT_EQ(sandbox.run().exitStatus, 0);

    EXPECT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
    EXPECT_EQ(sandbox.log(), logLine("B.ZIP", 150) + logLine("B.ZIP", 200));
}

TEST(TypicalRun, FilesOfSeveralGibibytesKeepTheirTrueSize) {
    Sandbox sandbox;
    const long long threeGibibytes = 3LL << 30;
    const long long fiveGibibytes = 5LL << 30;
    sandbox.makeFile("OUT/BIG.ZIP", threeGibibytes);
    sandbox.makeFile("OUT/HUGE.ZIP", fiveGibibytes);
    sandbox.writeConfig(Config::typical().set("ADD_FILELIST", "Yes"));

    ASSERT_EQ(sandbox.run().exitStatus, 0);
    EXPECT_EQ(sandbox.log(),
              logLine("BIG.ZIP", threeGibibytes) + logLine("HUGE.ZIP", fiveGibibytes));
    EXPECT_EQ(sandbox.message("1.msg").textArea,
              expectedTextArea("2:250/1 2:250/100", Sandbox::kLetter + kFileListHeader +
                                                        row("BIG.ZIP", threeGibibytes) +
                                                        row("HUGE.ZIP", fiveGibibytes)));

    EXPECT_EQ(sandbox.run().exitStatus, 0);
    EXPECT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
}

// A mailer on the host must find every file by the name the subject gives, so names come as
// the host spells them, in subjects, file-list rows and log lines alike; the log still matches
// them blind to case, so lines an older run wrote in upper case keep their files sent.
TEST(TypicalRun, NamesGoOutAsTheHostSpellsThem) {
    TALVEN_SKIP_ON_WINDOWS("names that differ only in case");
    Sandbox sandbox;
    sandbox.makeFile("OUT/a.zip", 100);
    sandbox.makeFile("OUT/b.zip", 200);
    sandbox.makeFile("OUT/C.Zip", 300);
    sandbox.drive.write("WORK/TALVEN.LOG", logLine("A.ZIP", 100));
    sandbox.writeConfig(Config::typical().set("ADD_FILELIST", "Yes"));

    EXPECT_EQ(sandbox.run().output, banner());
    const StoredMessage message = sandbox.message("1.msg");
    EXPECT_EQ(message.subject, "C:\\OUT\\b.zip C:\\OUT\\C.Zip ");
    EXPECT_EQ(message.textArea,
              expectedTextArea("2:250/1 2:250/100", Sandbox::kLetter + kFileListHeader +
                                                        row("b.zip", 200) + row("C.Zip", 300)));
    EXPECT_EQ(sandbox.log(), logLine("A.ZIP", 100) + logLine("b.zip", 200) + logLine("C.Zip", 300));

    // A host-path scan directory, with log lines in upper and lower case that match. The
    // sandbox's path may be long enough to give each file a message of its own.
    const std::string hostOut = sandbox.drive / "OUT";
    sandbox.writeConfig(Config::typical().set("SCAN_DIR", hostOut));
    sandbox.drive.write("WORK/TALVEN.LOG", logLine("B.ZIP", 200) + logLine("c.zip", 300));
    EXPECT_EQ(sandbox.run().exitStatus, 0);
    EXPECT_EQ(sandbox.message("2.msg").subject, hostOut + "/a.zip ");
    EXPECT_EQ(sandbox.netmailFiles(), (std::vector<std::string>{"1.msg", "2.msg"}));
}

// /dev/null is the one device a run reads: as the letter it gives an empty one.
TEST(TypicalRun, TheNullDeviceAsTheLetterGivesAnEmptyText) {
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 1);
    sandbox.writeConfig(Config::typical().set("LETTER_FILE", kNullDevicePath));

    const TalvenRun run = sandbox.run();

    EXPECT_EQ(run.output, banner());
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(sandbox.message("1.msg").textArea, expectedTextArea("2:250/1 2:250/100", ""));
}

// The run's own files get no special treatment when they lie in the watched directory and
// match the pattern: the log (first by name, so its size is the one it had before the run) and
// the letter are sent like any other file.
TEST(TypicalRun, TheLogAndTheLetterInTheScanDirectoryAreSentLikeAnyFile) {
    Sandbox sandbox;
    sandbox.drive.write("OUT/A.LOG", logLine("B.ZIP", 1));
    sandbox.makeFile("OUT/B.ZIP", 1);
    sandbox.drive.write("OUT/LETTER.TXT", Sandbox::kLetter);
    sandbox.writeConfig(Config::typical()
                            .set("LOG_FILE", "C:\\OUT\\A.LOG")
                            .set("LETTER_FILE", "C:\\OUT\\LETTER.TXT")
                            .set("SCAN_PATTERN", "*.*"));

    ASSERT_EQ(sandbox.run().exitStatus, 0);

    EXPECT_EQ(sandbox.message("1.msg").subject, "C:\\OUT\\A.LOG C:\\OUT\\LETTER.TXT ");
    EXPECT_EQ(sandbox.drive.read("OUT/A.LOG"),
              logLine("B.ZIP", 1) + logLine("A.LOG", 25) +
                  logLine("LETTER.TXT", std::string(Sandbox::kLetter).size()));
}

// Names of 12 characters under C:\OUT\ take 20 characters of the subject each: three make
// 60, a fourth would make 80.
TEST(Batching, ThreeTwelveCharacterNamesPerBatchOneMessagePerDestinationInOrder) {
    Sandbox sandbox;
    sandbox.drive.write("NETMAIL/17.MSG", "");
    for (const char* name : {"AAAAAAAA.ZIP", "BBBBBBBB.ZIP", "CCCCCCCC.ZIP", "DDDDDDDD.ZIP"})
        sandbox.makeFile(std::string("OUT/") + name, 10);
    sandbox.writeConfig(Config::typical()
                            .add("TO_ADDRESS", "2:250/100.7")
                            .add("TO_USER_NAME", "Point Seven")
                            .set("ADD_FILELIST", "Yes"));

    const TalvenRun run = sandbox.run();

    EXPECT_EQ(run.output, banner());
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(sandbox.netmailFiles(),
              (std::vector<std::string>{"17.MSG", "18.msg", "19.msg", "20.msg", "21.msg"}));
    const std::string firstSubject =
        "C:\\OUT\\AAAAAAAA.ZIP C:\\OUT\\BBBBBBBB.ZIP C:\\OUT\\CCCCCCCC.ZIP ";
    const std::string firstText = Sandbox::kLetter + kFileListHeader + row("AAAAAAAA.ZIP", 10) +
                                  row("BBBBBBBB.ZIP", 10) + row("CCCCCCCC.ZIP", 10);
    const std::string secondText = Sandbox::kLetter + kFileListHeader + row("DDDDDDDD.ZIP", 10);
    const std::string toPoint = "\x01INTL 2:250/100 2:250/100\r\n\x01TOPT 7\r\n"
                                "\x01PID " +
                                std::string(fido::kProgramName) + "\r\n";
    struct Expected {
        const char* file;
        std::string subject;
        const char* toUserName;
        std::string textArea;
    };
    const Expected expected[] = {
        {"18.msg", firstSubject, "Sysop", expectedTextArea("2:250/1 2:250/100", firstText)},
        {"19.msg", firstSubject, "Point Seven", toPoint + firstText},
        {"20.msg", "C:\\OUT\\DDDDDDDD.ZIP ", "Sysop",
         expectedTextArea("2:250/1 2:250/100", secondText)},
        {"21.msg", "C:\\OUT\\DDDDDDDD.ZIP ", "Point Seven", toPoint + secondText},
    };
    for (const Expected& want : expected) {
        SCOPED_TRACE(want.file);
        const StoredMessage message = sandbox.message(want.file);
        EXPECT_EQ(message.subject, want.subject);
        EXPECT_EQ(message.toUserName, want.toUserName);
        EXPECT_EQ(message.textArea, want.textArea);
    }
    EXPECT_EQ(sandbox.message("19.msg").destPoint, 7);
    EXPECT_EQ(sandbox.message("18.msg").dateTime, sandbox.message("21.msg").dateTime);
}

// C:\ and 54 characters and a backslash make a scan directory of 58 characters, so that a
// 12-character name makes 70 and fills a subject of its own with its blank.
TEST(Batching, ASeventyCharacterPathFormsABatchOfItsOwn) {
    Sandbox sandbox;
    const std::string dir(54, 'L');
    for (const char* name : {"A.ZIP", "AAAAAAAA.ZIP", "B.ZIP"})
        sandbox.makeFile(dir + "/" + name, 1);
    sandbox.writeConfig(Config::typical().set("SCAN_DIR", "C:\\" + dir));

    const TalvenRun run = sandbox.run();

    EXPECT_EQ(run.output, banner());
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(sandbox.netmailFiles(), (std::vector<std::string>{"1.msg", "2.msg", "3.msg"}));
    const std::string scanDir = "C:\\" + dir + "\\";
    EXPECT_EQ(sandbox.message("1.msg").subject, scanDir + "A.ZIP ");
    EXPECT_EQ(sandbox.message("2.msg").subject, scanDir + "AAAAAAAA.ZIP ");
    EXPECT_EQ(sandbox.message("2.msg").subject.size(), 71u);
    EXPECT_EQ(sandbox.message("3.msg").subject, scanDir + "B.ZIP ");
}

// A batch is full once the next entry would make its subject 71 characters or more; a file
// whose entry alone takes 71 starts a batch of its own and never sends an empty one before it.
TEST(Batching, ABatchIsFullWhenTheNextEntryWouldMakeSeventyOneCharacters) {
    struct Case {
        std::size_t directoryLength;                   // below C:\, before the backslash
        std::vector<std::vector<std::string>> batches; // the names of 1.msg, 2.msg, ...
        const char* why;
    } const cases[] = {
        {23, {{"AAAAAAAA.ZIP", "BB"}}, "entries of 40 and 30 make 70: one batch"},
        {23, {{"AAAAAAAA.ZIP"}, {"B.Z"}}, "entries of 40 and 31 would make 71"},
        {54, {{"AAAAAAAA.ZIP"}, {"B.ZIP"}}, "the first new file takes 71 alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        const std::string dir(c.directoryLength, 'D');
        for (const auto& batch : c.batches) {
            for (const std::string& name : batch)
                sandbox.makeFile(dir + "/" + name, 1);
        }
        sandbox.writeConfig(
            Config::typical().set("SCAN_DIR", "C:\\" + dir).set("SCAN_PATTERN", "*.*"));

        const TalvenRun run = sandbox.run();

        EXPECT_EQ(run.output, banner());
        EXPECT_EQ(run.exitStatus, 0);
        std::vector<std::string> files;
        for (std::size_t i = 1; i <= c.batches.size(); ++i)
            files.push_back(std::to_string(i) + ".msg");
        ASSERT_EQ(sandbox.netmailFiles(), files);
        for (std::size_t i = 0; i < files.size(); ++i) {
            std::string subject;
            for (const std::string& name : c.batches[i])
                subject += "C:\\" + dir + "\\" + name + " ";
            EXPECT_EQ(sandbox.message(files[i]).subject, subject);
        }
    }
}

TEST(Batching, ASeventyOneCharacterPathEndsTheRunWhenItIsNew) {
    Sandbox sandbox;
    const std::string dir(55, 'L');
    for (const char* name : {"AAAAAAAA.ZIP", "B.ZIP", "CCCCCCCC.ZIP"})
        sandbox.makeFile(dir + "/" + name, 1);
    // A long name that is in the log already is passed over before its length counts.
    sandbox.drive.write("WORK/TALVEN.LOG", logLine("AAAAAAAA.ZIP", 1));
    sandbox.writeConfig(Config::typical().set("SCAN_DIR", "C:\\" + dir));

    const TalvenRun run = sandbox.run();

    EXPECT_EQ(
        linesAfterBanner(run.output),
        std::vector<std::string>{"Too long pattern/file name. Try to shorten SCAN_DIR argument."});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(sandbox.netmailFiles().empty());
    // B.ZIP's batch never went out, so the next run offers it again.
    EXPECT_EQ(sandbox.log(), logLine("AAAAAAAA.ZIP", 1));
}

TEST(FileList, EveryBatchCarriesTheLetterUpToItsFirstNul) {
    Sandbox sandbox;
    sandbox.drive.write("WORK/LETTER.TXT", std::string("Dear sysop,\r\n\0not shown\r\n", 25));
    for (const char* name : {"AAAAAAAA.ZIP", "BBBBBBBB.ZIP", "CCCCCCCC.ZIP", "DDDDDDDD.ZIP"})
        sandbox.makeFile(std::string("OUT/") + name, 1234567);
    sandbox.writeConfig(Config::typical().set("ADD_FILELIST", "yes"));

    ASSERT_EQ(sandbox.run().exitStatus, 0);

    EXPECT_EQ(sandbox.message("2.msg").textArea,
              expectedTextArea("2:250/1 2:250/100", "Dear sysop,\r\n" + kFileListHeader +
                                                        "DDDDDDDD.ZIP     1234567\r\n"));
    EXPECT_EQ(sandbox.message("1.msg").textArea.find("not shown"), std::string::npos);
}

TEST(FileList, OffLeavesTheLetterAloneCutAt8192Bytes) {
    Sandbox sandbox;
    std::string letter;
    for (int i = 0; letter.size() < 10000; ++i)
        letter += "line " + std::to_string(i) + "\r\n";
    sandbox.drive.write("WORK/LETTER.TXT", letter);
    sandbox.makeFile("OUT/B.ZIP", 1);

    ASSERT_EQ(sandbox.run().exitStatus, 0);

    EXPECT_EQ(sandbox.message("1.msg").textArea,
              expectedTextArea("2:250/1 2:250/100", letter.substr(0, 8192)));
}

// The letter, the 97-character header and the 26-character rows must fit 8192 characters.
TEST(FileList, TextPastTheLimitEndsTheRun) {
    struct Case {
        std::size_t letterLength;
        const char* why;
    } const cases[] = {
        {8100, "letter and header make 8197: before any file is looked at"},
        {8095, "letter and header make 8192: the first row does not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        sandbox.drive.write("WORK/LETTER.TXT", std::string(c.letterLength, 'x'));
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.writeConfig(Config::typical().set("ADD_FILELIST", "Yes"));

        const TalvenRun run = sandbox.run();

        EXPECT_EQ(linesAfterBanner(run.output),
                  std::vector<std::string>{"Fatal: Too long message. Aborting..."});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_TRUE(sandbox.netmailFiles().empty());
        EXPECT_FALSE(sandbox.drive.exists("WORK/TALVEN.LOG"));
    }
}

// The limit is 8192 characters inclusive, and the header counts only once a file is found.
TEST(FileList, TextUpToTheLimitIsSent) {
    struct Case {
        std::size_t letterLength;
        bool withFile;
        const char* why;
    } const cases[] = {
        {8069, true, "letter, header and one row make 8192 exactly"},
        {8100, false, "no file matches: the header is never added"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        const std::string letter(c.letterLength, 'x');
        sandbox.drive.write("WORK/LETTER.TXT", letter);
        if (c.withFile)
            sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.writeConfig(Config::typical().set("ADD_FILELIST", "Yes"));

        const TalvenRun run = sandbox.run();

        EXPECT_EQ(run.output, banner());
        EXPECT_EQ(run.exitStatus, 0);
        if (!c.withFile) {
            EXPECT_TRUE(sandbox.netmailFiles().empty());
            continue;
        }
        EXPECT_EQ(
            sandbox.message("1.msg").textArea,
            expectedTextArea("2:250/1 2:250/100", letter + kFileListHeader + row("B.ZIP", 1)));
    }
}

// The kludge lines follow each message's destination, and a point origin's FMPT line stands in
// every one of them.
TEST(Kludges, APointOriginSignsEveryMessageWithItsPoint) {
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 1);
    sandbox.writeConfig(Config::typical()
                            .set("FROM_ADDRESS", "2:250/100.5")
                            .add("TO_ADDRESS", "2:250/1.7")
                            .add("TO_USER_NAME", "Point Seven"));

    ASSERT_EQ(sandbox.run().exitStatus, 0);

    const std::string intl = "\x01INTL 2:250/1 2:250/100\r\n\x01"
                             "FMPT 5\r\n";
    const std::string pid = "\x01PID " + std::string(fido::kProgramName) + "\r\n";
    EXPECT_EQ(sandbox.message("1.msg").origPoint, 5);
    EXPECT_EQ(sandbox.message("1.msg").textArea, intl + pid + Sandbox::kLetter);
    EXPECT_EQ(sandbox.message("2.msg").textArea, intl + "\x01TOPT 7\r\n" + pid + Sandbox::kLetter);
}

TEST(Numbering, AnEmptyMessageDirectoryStartsAtOne) {
    Sandbox sandbox;
    sandbox.drive.write("NETMAIL/README.MSG", "");
    sandbox.drive.write("NETMAIL/NOTE.TXT", "");
    sandbox.makeFile("OUT/B.ZIP", 1);

    ASSERT_EQ(sandbox.run().exitStatus, 0);

    EXPECT_EQ(sandbox.netmailFiles(),
              (std::vector<std::string>{"1.msg", "NOTE.TXT", "README.MSG"}));
}

// A directory named like a message is not a message file to the numbering, but it is in the
// way of the writer, which never overwrites anything.
TEST(Numbering, AMessageNumberInUseEndsTheRunAndLeavesItAlone) {
    Sandbox sandbox;
    sandbox.drive.write("NETMAIL/1.MSG", "message one");
    sandbox.drive.write("NETMAIL/3.MSG/KEEP", "kept");
    sandbox.makeFile("OUT/B.ZIP", 1);
    sandbox.writeConfig(Config::typical().add("TO_ADDRESS", "2:250/2").add("TO_USER_NAME", "Two"));

    const TalvenRun run = sandbox.run();

    EXPECT_EQ(linesAfterBanner(run.output),
              std::vector<std::string>{
                  "Error writing message. Check the MESSAGE_DIR entry in the configuration file."});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(sandbox.netmailFiles(), (std::vector<std::string>{"1.MSG", "2.msg", "3.MSG"}));
    EXPECT_EQ(sandbox.drive.read("NETMAIL/1.MSG"), "message one");
    EXPECT_EQ(sandbox.drive.read("NETMAIL/3.MSG/KEEP"), "kept");
    EXPECT_EQ(sandbox.message("2.msg").toUserName, "Sysop");
    // The second destination got nothing, so the file is not recorded: the next run sends it
    // to both, and the first gets it twice rather than the second never.
    EXPECT_EQ(sandbox.log(), "");
}

TEST(Numbering, NumbersStopAt32767) {
    struct Case {
        const char* highestFile;
        std::vector<std::string> written;
        const char* why;
    } const cases[] = {
        {"32767.MSG", {}, "no number left for the first message"},
        {"99999999.MSG", {}, "a number beyond 16 bits does not wrap"},
        {"32766.MSG", {"32767.msg"}, "the second destination would need 32768"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        sandbox.drive.write(std::string("NETMAIL/") + c.highestFile, "");
        sandbox.makeFile("OUT/B.ZIP", 1);
        sandbox.writeConfig(Config::typical().add("TO_ADDRESS", "2:250/2"));

        const TalvenRun run = sandbox.run();

        EXPECT_EQ(linesAfterBanner(run.output),
                  std::vector<std::string>{
                      "Fatal: Message number limit reached in MESSAGE_DIR. Aborting..."});
        EXPECT_EQ(run.exitStatus, 1);
        std::vector<std::string> files = c.written;
        files.insert(files.begin(), c.highestFile);
        EXPECT_EQ(sandbox.netmailFiles(), files);
        // The batch did not reach every destination, so it is not recorded.
        EXPECT_EQ(sandbox.log(), "");
    }
}

// With a file-size limit a write fails; the process must live to report it.
TEST(WriteFailure, AMessageThatCannotBeWrittenIsReported) {
    TALVEN_SKIP_ON_WINDOWS("a file size limit");
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 1);
    TalvenInvocation invocation = sandbox.invocation();
    invocation.fileSizeLimit = 100;

    const TalvenRun run = runTalven(invocation);

    EXPECT_EQ(linesAfterBanner(run.output),
              std::vector<std::string>{
                  "Error writing message. Check the MESSAGE_DIR entry in the configuration file."});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(sandbox.log(), "");
    EXPECT_TRUE(sandbox.netmailFiles().empty());
}

} // namespace
