// A host double overrides only the calls it changes: the rest reach the Os it wraps, the real
// host or another double beneath it.
#include "platform/dos_path.h"
#include "platform/pass_through_os.h"
#include "support/faulty_os.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Maps drive C: to one directory whatever the environment says; nothing else of its own.
class DriveCOs final : public platform::PassThroughOs {
  public:
    explicit DriveCOs(std::string root)
        : PassThroughOs(platform::os()), root_(std::move(root)), inForce_(*this) {}

    platform::HostStatus environment(const char* name, std::string& value) override {
        if (std::strcmp(name, "TALVEN_DRIVE_C") != 0)
            return inner().environment(name, value);
        value = root_;
        return platform::HostStatus::success();
    }

  private:
    std::string root_;
    platform::ScopedOs inForce_;
};

TEST(PassThroughOs, ADoubleOfOneCallLeavesEveryOtherToTheOsBeneath) {
    TempDir dir;
    dir.write("FILES.LST", "12345");
    platform::PathFacts facts;
    {
        FaultyOs faulty; // beneath the double: it sees the calls the double passes on
        const DriveCOs drive(dir.path());
        ASSERT_TRUE(platform::pathFacts("C:\\FILES.LST", facts));
        EXPECT_TRUE(facts.exists);
        EXPECT_EQ(facts.size, 5);
        EXPECT_GT(faulty.count(platform::Call::Status), 0);
        EXPECT_EQ(faulty.count(platform::Call::Environment), 0) << "the double answered it";

        faulty.fail(platform::Call::Status, 1, platform::HostFault::IoError, true);
        EXPECT_FALSE(platform::pathFacts("C:\\FILES.LST", facts) && facts.exists);
    }
}

} // namespace
