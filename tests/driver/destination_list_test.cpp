// A long destination list in a whole run: every destination gets its message, in list order,
// with the user name of the same occurrence.
#include "sandbox.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

TEST(DestinationList, TwoThousandDestinationsEachGetTheirMessageInOrder) {
    constexpr int kDestinations = 2000;
    Sandbox sandbox;
    sandbox.makeFile("OUT/B.ZIP", 1);
    Config config = Config::typical().remove("TO_ADDRESS").remove("TO_USER_NAME");
    // All addresses first, then all names, so that each name is paired by its count alone;
    // every third key in lower case. An empty address ends the list.
    for (int n = 1; n <= kDestinations; ++n)
        config.add(n % 3 == 0 ? "to_address" : "TO_ADDRESS", "2:250/" + std::to_string(n));
    config.add("TO_ADDRESS", "").add("TO_ADDRESS", "2:250/9999");
    for (int n = 1; n <= kDestinations; ++n)
        config.add(n % 3 == 0 ? "to_user_name" : "TO_USER_NAME", "Sysop " + std::to_string(n));
    sandbox.writeConfig(config);

    const TalvenRun run = sandbox.run();

    EXPECT_EQ(run.output, banner());
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_EQ(sandbox.netmailFiles().size(), static_cast<std::size_t>(kDestinations));
    for (int n = 1; n <= kDestinations; ++n) {
        SCOPED_TRACE(n);
        const StoredMessage message = sandbox.message(std::to_string(n) + ".msg");
        EXPECT_EQ(message.destNode, n);
        EXPECT_EQ(message.toUserName, "Sysop " + std::to_string(n));
        EXPECT_EQ(message.subject, "C:\\OUT\\B.ZIP ");
    }
    EXPECT_EQ(sandbox.log(), logLine("B.ZIP", 1));
}

} // namespace
