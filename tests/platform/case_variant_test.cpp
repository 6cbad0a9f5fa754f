#include "platform/case_variant.h"
#include "text/ascii.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

std::vector<std::string> allVariants(const std::string& name) {
    std::vector<std::string> variants;
    const std::size_t count = std::size_t{1} << platform::asciiLetterCount(name);
    for (std::size_t index = 0; index < count; ++index)
        variants.push_back(platform::caseVariant(name, index));
    return variants;
}

TEST(CaseVariant, MessageNameSpellingsInByteOrder) {
    const std::vector<std::string> expected = {"18.MSG", "18.MSg", "18.MsG", "18.Msg",
                                               "18.mSG", "18.mSg", "18.msG", "18.msg"};
    EXPECT_EQ(allVariants("18.Msg"), expected);
}

// Every spelling exactly once, in ascending byte order, each folding equal to the name, for
// names whose other bytes include the neighbours of the letters and bytes beyond ASCII.
TEST(CaseVariant, EverySpellingOnceAscending) {
    for (const std::string name : {"a1B.c", "@[`{Zz", "caf\xc3\xa9.Txt", "1234", ""}) {
        const std::vector<std::string> variants = allVariants(name);
        EXPECT_EQ(std::set<std::string>(variants.begin(), variants.end()).size(), variants.size())
            << name;
        EXPECT_TRUE(std::is_sorted(variants.begin(), variants.end())) << name;
        for (const std::string& variant : variants)
            EXPECT_TRUE(text::equalsIgnoringAsciiCase(variant, name)) << variant;
        EXPECT_EQ(variants.front(), text::upperAscii(name));
    }
}

} // namespace
