// The sent-file log's key set: every key inserted is found, none that was not, through the
// table's growth and whatever a key's length.
#include "driver/walk/key_set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills one set with five keys of chosen lengths and 100000 generated ones, then probes it for
// both kinds. The steps build on each other: the size check counts on every earlier insert having
// been new, and the clear comes last because it empties what the probes need.
TEST(KeySet, FindsWhatWasInsertedAndNothingElseThroughItsGrowth) {
    driver::KeySet keys;
    EXPECT_FALSE(keys.contains("A.ZIP 1"));
    const std::string lengths[] = {"", "x", std::string(127, 'a'), std::string(128, 'b'),
                                   std::string(16384, 'c')};
    for (const std::string& key : lengths) {
        EXPECT_TRUE(keys.insert(key));
        EXPECT_FALSE(keys.insert(key)) << "a second insert of a key of " << key.size();
    }
    for (int i = 0; i < 100000; ++i)
        ASSERT_TRUE(keys.insert("F" + std::to_string(i) + ".DAT " + std::to_string(i % 64)));
    EXPECT_EQ(keys.size(), 100000u + 5u);
    for (const std::string& key : lengths)
        EXPECT_TRUE(keys.contains(key)) << key.size();
    // Every 997th key is probed. The near miss differs only in its last number: F997.DAT 37 is in,
    // F997.DAT 38 is not.
    for (int i = 0; i < 100000; i += 997) {
        EXPECT_TRUE(keys.contains("F" + std::to_string(i) + ".DAT " + std::to_string(i % 64)));
        EXPECT_FALSE(keys.contains("F" + std::to_string(i) + ".DAT " + std::to_string(i % 64 + 1)));
    }
    EXPECT_FALSE(keys.contains(std::string(129, 'b')));
    keys.clear();
    EXPECT_FALSE(keys.contains("x"));
    EXPECT_EQ(keys.size(), 0u);
}

} // namespace
