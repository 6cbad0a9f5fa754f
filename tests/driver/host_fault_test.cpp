// The driver's own classes meeting host faults in-process, on real files: each fault is
// injected through the seam at the n-th call of its kind. What is checked is what the run
// promises: the line printed, the fatal status, nothing partial left, nothing logged that
// was not written.
#include "driver/mail/outbound_node.h"
#include "driver/stored/stored_delivery.h"
#include "driver/walk/file_batch.h"
#include "driver/walk/sent_log.h"
#include "fido/fido_message.h"
#include "fido/packet_header.h"
#include "support/faulty_os.h"
#include "support/temp_dir.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::Call;
using platform::HostFault;

const std::string kCannotRead = "Unable to open log file for matching against earlier files";
const std::string kCannotWrite = "Unable to write log file";

std::vector<std::string> entriesOf(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A log of some 200 KB, so that reading it takes several reads.
std::string bigLog() {
    std::string log;
    for (int i = 0; i < 8000; ++i)
        log += "  F" + std::to_string(i) + ".ZIP " + std::to_string(i) + "\r\n";
    return log;
}

TEST(DriverHostFault, ALogThatFailsMidReadMatchesNothingAndIsReadAgain) {
    TempDir dir;
    dir.write("SENT.LOG", bigLog());
    driver::CollectedWarnings warnings;
    driver::SentLog log(dir / "SENT.LOG", warnings);
    {
        FaultyOs faulty;
        faulty.fail(Call::Read, 2, HostFault::IoError);
        EXPECT_FALSE(log.contains("F1.ZIP", 1));
        EXPECT_EQ(warnings.lines(), std::vector<std::string>{kCannotRead});
    }
    EXPECT_TRUE(log.contains("F1.ZIP", 1));
    EXPECT_TRUE(log.contains("F7999.ZIP", 7999));
    EXPECT_EQ(warnings.lines().size(), 1U);
}

// After a failed append the index knows only what reached the file.
TEST(DriverHostFault, AnAppendThatFailsPrintsItsLineAndRecordsOnlyWhatWasWritten) {
    struct Case {
        const char* what;
        Call call;
        int nth;
        HostFault error;
        bool lineInFile;
    } const cases[] = {
        {"ENOSPC at the write", Call::Write, 1, HostFault::NoSpace, false},
        {"EIO at the fsync", Call::Flush, 1, HostFault::IoError, true},
        // The first close is that of the look at the log's last byte.
        {"ENOSPC at the close", Call::Close, 2, HostFault::NoSpace, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("SENT.LOG", "    OLD.ZIP          5\r\n");
        driver::CollectedWarnings warnings;
        driver::SentLog log(dir / "SENT.LOG", warnings);
        ASSERT_TRUE(log.contains("OLD.ZIP", 5)); // the index is read before the append
        {
            FaultyOs faulty;
            faulty.fail(c.call, c.nth, c.error);
            log.append({{"NEW.ZIP", 7}});
            EXPECT_EQ(warnings.lines(), std::vector<std::string>{kCannotWrite});
            EXPECT_EQ(faulty.injected(), 1);
        }
        const std::string written = dir.read("SENT.LOG");
        EXPECT_EQ(written.find("NEW.ZIP") != std::string::npos, c.lineInFile) << written;
        EXPECT_EQ(static_cast<bool>(log.contains("NEW.ZIP", 7)), c.lineInFile);
        EXPECT_TRUE(log.contains("OLD.ZIP", 5));
    }
}

driver::Status cannotFlush() {
    return driver::Status::fatal("flush failed");
}

// A commit point whose messages cannot be made durable logs none of its files.
TEST(DriverHostFault, AFailedSyncfsAtACommitPointLogsNothing) {
    TempDir dir;
    dir.makeDir("NETMAIL");
    driver::CollectedWarnings warnings;
    driver::SentLog log(dir / "SENT.LOG", warnings);
    driver::PendingLog pending(log, {{dir / "NETMAIL/", cannotFlush}});
    pending.add({{"A.ZIP", 1}, {"B.ZIP", 2}});
    {
        FaultyOs faulty;
        faulty.fail(Call::FlushStorage, 1, HostFault::IoError);
        bool recorded = false;
        const driver::Status status = pending.commit(recorded);
        ASSERT_TRUE(status.isFatal());
        EXPECT_EQ(status.line(), "flush failed");
        EXPECT_FALSE(recorded);
        EXPECT_TRUE(warnings.lines().empty());
    }
    EXPECT_FALSE(dir.exists("SENT.LOG"));
    EXPECT_FALSE(log.contains("A.ZIP", 1));

    // The files are not kept for a later commit point either.
    bool recorded = false;
    EXPECT_FALSE(pending.commit(recorded).isFatal());
    EXPECT_FALSE(recorded) << "nothing was waiting";
    EXPECT_FALSE(dir.exists("SENT.LOG"));
}

// Stored messages, one per destination: a write that fails ends the run with the message line
// and leaves the messages before it whole, and nothing of the failed one.
TEST(DriverHostFault, AFailedMessageWriteLeavesOnlyWholeMessages) {
    struct Case {
        const char* what;
        int failingWrite; // the n-th message's write
        HostFault error;
        std::vector<std::string> left;
    } const cases[] = {
        {"ENOSPC at the first message", 1, HostFault::NoSpace, {}},
        {"ENOSPC at the second message", 2, HostFault::NoSpace, {"1.msg"}},
        {"EDQUOT at the third message", 3, HostFault::NoSpace, {"1.msg", "2.msg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.makeDir("NETMAIL");
        driver::RunSettings settings;
        settings.messageDirectory = dir / "NETMAIL/";
        settings.scanDirectory = dir / "FILES/";
        settings.destinations = {{"2:250/1", "Sysop"}, {"2:250/2", "Sysop"}, {"2:250/3", "Sysop"}};
        FidoMessage message;
        driver::CollectedWarnings warnings;
        driver::StoredFiles files(settings.messageDirectory, 0, nullptr);
        driver::StoredDelivery writer(message, settings, files);
        driver::FileBatch batch(settings.scanDirectory, "", false);
        ASSERT_FALSE(batch.start().isFatal());
        ASSERT_FALSE(batch.add("A.ZIP", 1).isFatal());

        FaultyOs faulty;
        faulty.fail(Call::Write, c.failingWrite, c.error);
        const driver::Status status = writer.take(batch);
        ASSERT_TRUE(status.isFatal());
        EXPECT_EQ(status.line(), driver::messageWriteFailed().line());
        EXPECT_EQ(faulty.count(Call::Write), c.failingWrite);
        EXPECT_EQ(entriesOf(dir / "NETMAIL"), c.left);
    }
}

// A node's packet and flow file are added to in place; whichever step fails, both are left as
// they were (the packet's closing word included) and the busy flag is gone.
TEST(DriverHostFault, AnAppendToTheOutboundThatFailsLeavesPacketAndFlowFileAsTheyWere) {
    struct Case {
        const char* what;
        Call call;
        int nth;
        HostFault error;
    } const cases[] = {
        {"ENOSPC at the packet's tail", Call::Write, 1, HostFault::NoSpace},
        {"EIO at the tail's truncation", Call::Truncate, 1, HostFault::IoError},
        {"EIO at the tail's fsync", Call::Flush, 1, HostFault::IoError},
        {"ENOSPC at the flow lines", Call::Write, 2, HostFault::NoSpace},
        {"EIO at the closing word", Call::Write, 3, HostFault::IoError},
        {"EIO at the closing word's seek", Call::Seek, 3, HostFault::IoError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const FidoAddress origin("2:250/100");
        const FidoAddress destination("2:250/1");
        driver::OutboundSetup setup;
        setup.directory = dir.path();
        setup.zone = 2;
        setup.origin = origin;
        const std::string packet =
            fido::packetHeader(origin, destination, setup.date, "") + fido::packetEnd();
        dir.write("00fa0001.out", packet);
        dir.write("00fa0001.flo", "/old/file\r\n");
        FidoMessage message;
        message.setSubject("a.zip ");
        const std::string packed = message.packedBytes();
        std::optional<driver::PacketMemory> memory;
        {
            driver::CollectedWarnings warnings;
            platform::EntryFinder entries;
            driver::OutboundNode node(setup, destination, memory, warnings, entries);
            ASSERT_FALSE(node.open().isFatal());
            FaultyOs faulty;
            faulty.fail(c.call, c.nth, c.error);
            EXPECT_TRUE(node.add(packed, "/new/a.zip\r\n").isFatal());
            EXPECT_GE(faulty.injected(), 1);
        }
        EXPECT_EQ(dir.read("00fa0001.out"), packet);
        EXPECT_EQ(dir.read("00fa0001.flo"), "/old/file\r\n");
        EXPECT_EQ(entriesOf(dir.path()),
                  (std::vector<std::string>{"00fa0001.flo", "00fa0001.out"}));
    }
}

} // namespace
