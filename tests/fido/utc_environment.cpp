// Every test of this program runs with the local time zone UTC, so that calendar fields and
// time values can be compared with fixed numbers.
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class UtcEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

testing::Environment* const kUtc = testing::AddGlobalTestEnvironment(new UtcEnvironment);

} // namespace
