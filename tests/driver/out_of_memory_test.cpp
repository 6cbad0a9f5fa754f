// Running out of memory at every allocation of a run in turn, in-process on real files: the
// run either ends as it would have, or prints "Out of memory" and gives status 1; whichever,
// every message it leaves is whole and the log records no file without its messages.
#include "bulk_run.h"
#include "driver/run/run.h"
#include "platform/console.h"
#include "sandbox.h"
#include "support/console_recorder.h"
#include "support/failing_new.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct InProcessRun {
    int status = -1;
    std::vector<std::string> lines;
    bool failed = false; // the planned allocation was reached
};

// Runs talven ROBOT in C:\WORK of `sandbox`, with the allocation `failAt` failing.
InProcessRun runFailingAllocation(const Sandbox& sandbox, long failAt) {
    const ScopedEnv drive("TALVEN_DRIVE_C", sandbox.drive.path());
    const ScopedCwd work(sandbox.drive / "WORK");
    const char* const argv[] = {"talven", "ROBOT"};
    const ConsoleRecorder console;
    InProcessRun run;
    {
        const FailingNew failing(failAt);
        run.status = driver::runTalven(2, argv);
        run.failed = failing.failed();
    }
    run.lines = console.lines();
    return run;
}

TEST(OutOfMemory, AtEveryAllocationOfARunNothingIsLoggedThatWasNotWritten) {
    long failAt = 1;
    int outOfMemory = 0;
    for (;; ++failAt) {
        Sandbox sandbox;
        sandbox.writeConfig(twoDestinations());
        const std::vector<NewFile> files = makeNewFiles(sandbox, 6);
        const InProcessRun run = runFailingAllocation(sandbox, failAt);
        const Delivery delivery = checkDelivery(sandbox, files, sandbox.log());
        EXPECT_EQ(delivery.temporaries, 0) << "allocation " << failAt;
        if (!run.failed) {
            // Past the run's last allocation: the run as it is without a failure.
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(delivery.inLog.size(), files.size());
            break;
        }
        if (run.status == 0)
            continue; // a nothrow allocation whose failure the run had a way round
        ASSERT_EQ(run.status, 1) << "allocation " << failAt;
        ASSERT_FALSE(run.lines.empty()) << "allocation " << failAt;
        if (run.lines.back() == "Out of memory")
            ++outOfMemory;
        if (HasFailure())
            break;
    }
    // The walk went through a real run's allocations, and most of them ended it.
    EXPECT_GT(failAt, 100);
    EXPECT_GT(outOfMemory, failAt / 2);
}

} // namespace
