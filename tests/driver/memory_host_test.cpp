// The walk, the batches, the outbound and the hatch on the host held in memory, where a real
// disk adds nothing: what the walk sends and passes over (in the log, unreadable, still being
// written), and a whole hatch into a file echo with its TICs, flow lines and log lines, its
// CRC that of the bytes in memory; a storage flush that fails logs nothing. The kill and fault
// tests of the run stay on real files.
#include "config/keyed_snapshot.h"
#include "driver/mail/netmail_message.h"
#include "driver/run/send_new_files.h"
#include "driver/settings/settings.h"
#include "driver/walk/new_files.h"
#include "fido/crc32.h"
#include "fido/tic_reader.h"
#include "support/faulty_os.h"
#include "support/memory_os.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using driver::PassOverReason;

// Runs the driver against a host in memory: a test puts files, owners and times there, has
// settings read from a configuration file on that host, then runs the walk alone or a whole hatch
// and looks at what was sent or written. The driver calls are handed no host, so a MemorySystem
// must be alive before settings are read and until the last result is looked at.
struct MemorySystem {
    MemoryOs host;
    MemorySystem() {
        for (const char* folder : {"/fido/out", "/fido/outb", "/fido/work"})
            host.putDirectory(folder);
        // Maps drive C: to /fido, so that C:\out in the settings is /fido/out on the host.
        host.setEnvironment("TALVEN_DRIVE_C", "/fido");
        host.setWorkingDirectory("/fido/work");
        host.putFile("/fido/work/letter.txt", "New files.\r\n");
    }
    // Puts the common lines first and the test's own after them, so a TO_ADDRESS in `more` adds a
    // second destination to 2:250/1.
    driver::RunSettings settings(const std::string& more) {
        host.putFile("/fido/work/robot.cnf",
                     "LOG_FILE = C:\\work\\sent.log\r\nSCAN_DIR = C:\\out\r\n"
                     "SCAN_PATTERN = *.*\r\nFROM_ADDRESS = 2:250/100\r\n"
                     "TO_ADDRESS = 2:250/1\r\nTO_USER_NAME = Sysop\r\nPRIORITY = HOLD\r\n"
                     "LETTER_FILE = C:\\work\\letter.txt\r\n" +
                         more);
        // The bare name is found through the working directory set in the constructor.
        config::KeyedSnapshot reader("robot.cnf");
        driver::RunSettings settings;
        driver::CollectedWarnings warnings;
        const driver::Status status =
            driver::readSettings(reader, "/fido/work/talven", settings, warnings);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_FALSE(status.isFatal()) << status.line();
        return settings;
    }
};

// Takes the place of the real outlet and only notes names. It writes no log line, so a file it was
// sent counts as new again in the next walk.
class RecordingOutlet final : public driver::BatchOutlet {
  public:
    driver::Status send(const driver::FileBatch& batch) override {
        for (const platform::DirectoryEntry& file : batch.files())
            sent.push_back(file.name);
        return driver::Status::ok();
    }
    void passOver(const platform::DirectoryEntry& entry, PassOverReason why) override {
        passedOver[entry.name] = why;
    }
    std::vector<std::string> sent;
    std::map<std::string, PassOverReason> passedOver;
};

// Scans the directory and opens the log anew on each call, so a second walk sees the host's
// present files and clock. `system` is a parameter only to show that the host has to exist.
RecordingOutlet walk(MemorySystem& system, const driver::RunSettings& settings,
                     driver::CollectedWarnings& warnings) {
    platform::DirectoryScan scan(settings.scanPattern, driver::scanNameRule(settings));
    driver::SentLog log(settings.logFile, warnings);
    RecordingOutlet outlet;
    EXPECT_FALSE(driver::walkNewFiles(settings, scan, log, outlet, warnings).isFatal());
    (void)system;
    return outlet;
}

TEST(MemoryHost, TheWalkSendsTheNewFilesAndPassesOverTheOthers) {
    MemorySystem system;
    MemoryOs& host = system.host;
    for (const char* name : {"a.zip", "b.zip", "c.zip", "d.zip", "e.zip"})
        host.putFile(std::string("/fido/out/") + name, std::string(100, 'x'));
    // Name and size together mark a.zip as sent: the size is the 100 bytes put above, and the case
    // of the name does not matter.
    host.putFile("/fido/work/sent.log", "A.ZIP 100\r\n");
    host.setOwnerOf("/fido/out/c.zip", 2000, 2000);
    host.setMode("/fido/out/c.zip", 0600); // another user's, which this one cannot read
    host.setModified("/fido/out/d.zip", host.now() - 10);
    const driver::RunSettings settings = system.settings("MESSAGE_DIR = C:\\work\r\n"
                                                         "MIN_FILE_AGE = 60\r\n");
    // An hour old, well past MIN_FILE_AGE, so that age holds back d.zip alone, which is 10 seconds
    // old.
    for (const char* name : {"a.zip", "b.zip", "c.zip", "e.zip"})
        host.setModified(std::string("/fido/out/") + name, host.now() - 3600);

    driver::CollectedWarnings warnings;
    const RecordingOutlet first = walk(system, settings, warnings);
    EXPECT_EQ(first.sent, (std::vector<std::string>{"b.zip", "e.zip"}));
    const std::map<std::string, PassOverReason> expected = {
        {"a.zip", PassOverReason::InLog},
        {"c.zip", PassOverReason::Unreadable},
        {"d.zip", PassOverReason::StillChanging}};
    EXPECT_EQ(first.passedOver, expected);
    // Only the unreadable file earns a warning; files in the log or still changing are passed over
    // silently.
    EXPECT_EQ(warnings.lines(),
              std::vector<std::string>{"File /fido/out/c.zip not sent: it cannot be read"});

    // A minute later the file being written has stood long enough.
    host.setNow(host.now() + 60);
    driver::CollectedWarnings later;
    // d.zip is now 70 seconds old against the 60 required. b.zip and e.zip come again because the
    // recording outlet logged nothing.
    EXPECT_EQ(walk(system, settings, later).sent,
              (std::vector<std::string>{"b.zip", "d.zip", "e.zip"}));
}

TEST(MemoryHost, AHatchWritesEachTicAndFlowLineAndLogsTheFiles) {
    MemorySystem system;
    MemoryOs& host = system.host;
    const std::string bytes = "The nodelist differences of day 23.\r\n";
    host.putFile("/fido/out/nodediff.023", bytes);
    host.putFile("/fido/out/FILES.BBS", "NODEDIFF.023  The diff of day 23\r\n");
    const driver::RunSettings settings = system.settings(
        "OUTBOUND_DIR = C:\\outb\r\nFILE_AREA = NODEDIFF\r\nTO_ADDRESS = 2:250/2\r\n"
        "TO_USER_NAME = Second\r\n");
    FidoMessage message = driver::messageTemplate(settings);
    driver::CollectedWarnings warnings;
    bool notAllRecorded = false;
    ASSERT_FALSE(driver::sendNewFiles(settings, message, warnings, notAllRecorded).isFatal());
    EXPECT_TRUE(warnings.lines().empty());
    EXPECT_FALSE(notAllRecorded);

    // The expected CRC is worked out here from the bytes themselves, not taken from anything the
    // hatch wrote.
    fido::Crc32 crc;
    crc.add(bytes.data(), bytes.size());
    // Flow files are named by net and node in hex: 2:250/1 gives 00fa and 0001. HOLD gives the
    // extension .hlo.
    for (const char* flow : {"/fido/outb/00fa0001.hlo", "/fido/outb/00fa0002.hlo"}) {
        SCOPED_TRACE(flow);
        const std::string lines = host.contents(flow);
        // rfind from position 0 tests for a prefix: the file's own line first, then the TIC's,
        // where ^ marks a file to be deleted once sent.
        ASSERT_EQ(lines.rfind("/fido/out/nodediff.023\r\n^/fido/outb/", 0), 0U) << lines;
        // The first line takes 24 characters with its CR LF and the ^ one more, so the path starts
        // at 25. The 27 also takes off the final CR LF. A third line would end up in the path and
        // fail the test.
        const std::string ticPath = lines.substr(25, lines.size() - 27);
        const fido::TicReading tic = fido::readTic(host.contents(ticPath));
        EXPECT_FALSE(tic.damaged()) << ticPath;
        EXPECT_EQ(tic.tic.file, "nodediff.023");
        EXPECT_EQ(tic.tic.crc, crc.value());
        EXPECT_EQ(tic.tic.size, static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(tic.tic.description, "The diff of day 23");
    }
    EXPECT_NE(host.contents("/fido/work/sent.log").find("nodediff.023"), std::string::npos);
    EXPECT_FALSE(host.exists("/fido/outb/00fa0001.bsy")) << "the busy flags go";
}

TEST(MemoryHost, AFailedStorageFlushLogsNothing) {
    MemorySystem system;
    MemoryOs& host = system.host;
    host.putFile("/fido/out/nodediff.023", "bytes");
    const driver::RunSettings settings =
        system.settings("OUTBOUND_DIR = C:\\outb\r\nFILE_AREA = NODEDIFF\r\n");
    FidoMessage message = driver::messageTemplate(settings);
    driver::CollectedWarnings warnings;
    bool notAllRecorded = false;
    {
        // Made after the settings and the template, so the fault can only meet the hatch, and gone
        // before the log is read.
        FaultyOs faulty; // on top of the memory host
        faulty.fail(platform::Call::FlushStorage, 1, platform::HostFault::IoError);
        EXPECT_TRUE(driver::sendNewFiles(settings, message, warnings, notAllRecorded).isFatal());
        // Shows that the flush was really reached, so the fatal status is not due to some earlier
        // failure.
        EXPECT_EQ(faulty.injected(), 1);
    }
    // A line here would make the next run pass the file over as sent, though its storage was never
    // confirmed.
    EXPECT_EQ(host.contents("/fido/work/sent.log"), "");
}

} // namespace
