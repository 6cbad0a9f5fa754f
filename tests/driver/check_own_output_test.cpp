// The check warns of setups that would send the run's own output: the netmail directory, the
// log or the outbound in the scan directory where the pattern matches what a run writes
// there, and a leftover temporary that is a directory, which no run removes.
#include "check_reading.h"
#include "sandbox.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

namespace {

struct OwnOutputCase {
    const char* why;
    Config config;
    const char* folder;  // made first when not null
    std::string warning; // empty: none of these warnings; $ for the drive's host path
};

TEST(CheckOwnOutput, WarnsOfWhatARunWouldSendOfItsOwn) {
    TALVEN_SKIP_ON_WINDOWS("its expectations are spelled in POSIX host paths");
    const std::string sends = " is the scan directory and SCAN_PATTERN ";
    const OwnOutputCase cases[] = {
        {"messages in the scan directory",
         Config::typical().set("SCAN_PATTERN", "*.*").set("MESSAGE_DIR", "C:\\OUT"), nullptr,
         "  MESSAGE_DIR" + sends +
             "*.* matches what a run writes there (1.msg, 2.msg, ...): a later run would send it "
             "as a new file"},
        {"messages in the scan directory, a pattern that passes them over",
         Config::typical().set("MESSAGE_DIR", "C:\\OUT"), nullptr, ""},
        {"the log in the scan directory",
         Config::typical().set("SCAN_PATTERN", "*.*").set("LOG_FILE", "C:\\OUT\\TALVEN.LOG"),
         nullptr,
         "  LOG_FILE" + sends +
             "*.* matches what a run writes there (TALVEN.LOG): a later run would send it as a "
             "new file"},
        {"the outbound as the scan directory",
         Config::typical()
             .remove("MESSAGE_DIR")
             .set("SCAN_PATTERN", "*.*")
             .add("OUTBOUND_DIR", "C:\\OUT"),
         nullptr,
         "  OUTBOUND_DIR" + sends +
             "*.* matches what a run writes there (00fa0001.hut): a later run would send it as a "
             "new file"},
        {"a leftover temporary that is a directory", Config::typical(), "NETMAIL/.talven.x1",
         "  MESSAGE_DIR holds a leftover temporary $/NETMAIL/.talven.x1 that is a directory: no "
         "run removes it; remove it by hand"},
    };
    for (const OwnOutputCase& c : cases) {
        SCOPED_TRACE(c.why);
        Sandbox sandbox;
        sandbox.makeFile("OUT/B.ZIP", 1);
        if (c.folder != nullptr)
            sandbox.drive.makeDir(c.folder);
        sandbox.writeConfig(c.config);
        const TalvenRun run = runTalven(sandbox.invocation({"--check", "ROBOT"}));
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        if (c.warning.empty()) {
            EXPECT_EQ(run.output.find(sends), std::string::npos) << run.output;
            continue;
        }
        std::string warning = c.warning;
        if (const std::size_t at = warning.find('$'); at != std::string::npos)
            warning.replace(at, 1, sandbox.drive.path());
        expectLines(outputLines(run.output), {warning});
    }
}

} // namespace
