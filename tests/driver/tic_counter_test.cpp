// The TIC counter in the outbound: names never come back, whatever the clock says, however
// many runs draw from it, and a name planted at the counter's own is never written through.
#include "driver/file_echo/hatch.h"
#include "driver/file_echo/tic_counter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

namespace {

// The names a run starting at `start` (Unix seconds) gives to `count` TICs.
std::vector<std::string> namesOfARun(const TempDir& outbound, std::time_t start, int count) {
    driver::TicNames names(start, outbound.path(), std::chrono::milliseconds(0));
    std::set<std::string> taken;
    EXPECT_FALSE(names.reserve(static_cast<std::uint64_t>(count)).isFatal());
    std::vector<std::string> given;
    given.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        given.push_back(names.next(taken));
    return given;
}

TEST(TicCounter, NamesNeverComeBackInOneSecondOrWithTheClockSetBack) {
    TempDir outbound;
    std::set<std::string> all;
    const std::time_t starts[] = {1798761599, 1798761599, 1798761599, 1798761000, 1700000000};
    for (const std::time_t start : starts) {
        SCOPED_TRACE(start);
        for (const std::string& name : namesOfARun(outbound, start, 50))
            EXPECT_TRUE(all.insert(name).second) << name << " given twice";
    }
    EXPECT_EQ(all.size(), 250U);
    EXPECT_TRUE(outbound.exists(driver::kTicCounterName));
}

TEST(TicCounter, ADirectoryAtTheCountersNameEndsTheRun) {
    TempDir outbound;
    outbound.makeDir(driver::kTicCounterName);
    std::uint64_t first = 0;
    const driver::Status status =
        driver::reserveTicNumbers(outbound.path(), 1, 1, std::chrono::milliseconds(0), first);
    ASSERT_TRUE(status.isFatal());
    EXPECT_EQ(status.line(), "Outbound file " + (outbound / driver::kTicCounterName) +
                                 " is not a regular file. Aborting...");
}

} // namespace
