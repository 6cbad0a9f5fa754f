// LONG_NAMES = Yes end to end: which names are sent with it and without it, how SCAN_PATTERN
// matches them, their log lines and file-list rows, and a long name no subject can hold.
#include "sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Files of every kind of name; pattern *.* takes them all where the names allow. A byte past
// ASCII is allowed in both kinds of name.
void makeNamedFiles(const Sandbox& sandbox) {
    for (const char* name : {"B.ZIP", "caf\xE9.txt", "nodelist-2026.zip", "My Report.txt",
                             ".hidden", "r\xE9sum\xE9-2026"})
        sandbox.makeFile(std::string("OUT/") + name, 1);
}

TEST(LongNames, OnlyWithLongNamesOnAreNamesBeyond83Sent) {
    struct Case {
        const char* longNames; // value of LONG_NAMES; null for no line
        std::string subject;
        std::string log;
    } const cases[] = {
        {nullptr, "C:\\OUT\\B.ZIP C:\\OUT\\caf\xE9.txt ",
         logLine("B.ZIP", 1) + logLine("caf\xE9.txt", 1)},
        {"No", "C:\\OUT\\B.ZIP C:\\OUT\\caf\xE9.txt ",
         logLine("B.ZIP", 1) + logLine("caf\xE9.txt", 1)},
        {"yes",
         "C:\\OUT\\B.ZIP C:\\OUT\\caf\xE9.txt C:\\OUT\\nodelist-2026.zip "
         "C:\\OUT\\r\xE9sum\xE9-2026 ",
         logLine("B.ZIP", 1) + logLine("caf\xE9.txt", 1) + "nodelist-2026.zip          1\r\n" +
             logLine("r\xE9sum\xE9-2026", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longNames ? c.longNames : "no LONG_NAMES line");
        Sandbox sandbox;
        makeNamedFiles(sandbox);
        Config config = Config::typical().set("SCAN_PATTERN", "*.*").set("ADD_FILELIST", "Yes");
        if (c.longNames != nullptr)
            config.set("LONG_NAMES", c.longNames);
        sandbox.writeConfig(config);

        const TalvenRun run = sandbox.run();

        EXPECT_EQ(run.output, banner());
        EXPECT_EQ(run.exitStatus, 0);
        // The subjects of all messages, in order, and their texts.
        std::string subjects;
        std::string texts;
        const std::vector<std::string> messages = sandbox.netmailFiles();
        for (const std::string& name : messages) {
            subjects += sandbox.message(name).subject;
            texts += sandbox.message(name).textArea;
        }
        EXPECT_EQ(subjects, c.subject);
        EXPECT_EQ(sandbox.log(), c.log);
        // The file list row: the same format, the long name in full.
        EXPECT_EQ(texts.find("nodelist-2026.zip           1\r\n") != std::string::npos,
                  c.subject.find("nodelist") != std::string::npos);

        // The log keeps every name from going out twice.
        ASSERT_EQ(sandbox.run().exitStatus, 0);
        EXPECT_EQ(sandbox.netmailFiles(), messages);
    }
}

TEST(LongNames, ThePatternMatchesLongNamesAsLongNameSystemsDo) {
    const std::vector<std::string> files = {"nodelist-2026.zip", "NODELIST-2027.ZIP",
                                            "nodelist.txt", "nodelist-2026.zip.old", "A.B.C"};
    struct Case {
        const char* pattern;
        std::string subject;
    } const cases[] = {
        {"nodelist-*.zip", "C:\\OUT\\nodelist-2026.zip C:\\OUT\\NODELIST-2027.ZIP "},
        {"*.ZIP", "C:\\OUT\\nodelist-2026.zip C:\\OUT\\NODELIST-2027.ZIP "},
        {"nodelist-202?.zip*", "C:\\OUT\\nodelist-2026.zip C:\\OUT\\nodelist-2026.zip.old "},
        // An 8.3 name keeps the DOS rules, where *.*.* is *.*.
        {"*.*.*", "C:\\OUT\\A.B.C C:\\OUT\\nodelist-2026.zip.old C:\\OUT\\nodelist.txt "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Sandbox sandbox;
        for (const std::string& file : files)
            sandbox.makeFile("OUT/" + file, 1);
        sandbox.writeConfig(
            Config::typical().set("SCAN_PATTERN", c.pattern).set("LONG_NAMES", "Yes"));

        ASSERT_EQ(sandbox.run().exitStatus, 0);

        EXPECT_EQ(sandbox.message("1.msg").subject, c.subject);
    }
}

// A log line written in another case, or by hand, still keeps a long name from going again.
TEST(LongNames, LogLinesMatchLongNamesWithoutRegardToCase) {
    Sandbox sandbox;
    sandbox.makeFile("OUT/nodelist-2026.zip", 7);
    sandbox.makeFile("OUT/Other-File.zip", 8);
    sandbox.drive.write("WORK/TALVEN.LOG", "NODELIST-2026.ZIP 7\r\n");
    sandbox.writeConfig(Config::typical().set("LONG_NAMES", "Yes"));

    ASSERT_EQ(sandbox.run().exitStatus, 0);

    EXPECT_EQ(sandbox.message("1.msg").subject, "C:\\OUT\\Other-File.zip ");
    EXPECT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
}

// A long name that leaves no room in a subject is passed over with a warning, every run, and
// the other files go; an 8.3 name keeps the fatal line that ends the run.
TEST(LongNames, ALongNameTooLongForASubjectIsSkippedWithAWarning) {
    Sandbox sandbox;
    const std::string tooLong = std::string(64, 'n') + ".zip"; // C:\OUT\ and it make 75
    sandbox.makeFile("OUT/" + tooLong, 1);
    sandbox.makeFile("OUT/B.ZIP", 2);
    sandbox.writeConfig(Config::typical().set("LONG_NAMES", "Yes"));
    const std::vector<std::string> warning = {"Skipped " + tooLong + ": too long for a subject"};

    const TalvenRun first = sandbox.run();
    const TalvenRun second = sandbox.run();

    EXPECT_EQ(linesAfterBanner(first.output), warning);
    EXPECT_EQ(first.exitStatus, 0);
    EXPECT_EQ(linesAfterBanner(second.output), warning);
    EXPECT_EQ(second.exitStatus, 0);
    EXPECT_EQ(sandbox.netmailFiles(), std::vector<std::string>{"1.msg"});
    EXPECT_EQ(sandbox.message("1.msg").subject, "C:\\OUT\\B.ZIP ");
    EXPECT_EQ(sandbox.log(), logLine("B.ZIP", 2));

    // The check names it among the files the next run passes over.
    const TalvenRun check = sandbox.run({"--check", "ROBOT"});
    EXPECT_NE(check.output.find("  pass over " + tooLong + ", 1 bytes: too long for a subject\n"),
              std::string::npos);
}

#ifdef _WIN32
// On Windows a name the ANSI code page cannot write names no file a byte string can open: the
// check lists it as a name no mailer can send, and a run sends the other files.
TEST(LongNames, ANameTheCodePageCannotWriteIsPassedOver) {
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 1);
    std::ofstream(std::filesystem::path(sandbox.drive.path()) / L"OUT" / L"\u4e2d.txt") << "x";
    sandbox.writeConfig(Config::typical().set("SCAN_PATTERN", "*.*").set("LONG_NAMES", "Yes"));

    const TalvenRun check = sandbox.run({"--check", "ROBOT"});
    EXPECT_NE(check.output.find(".txt: not a name a mailer can send"), std::string::npos)
        << check.output;
    const TalvenRun run = sandbox.run();
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(sandbox.log(), logLine("B.ZIP", 1));
}
#endif

} // namespace
