// Small rules of the run driver, checked directly: message numbers read from file names and
// the PRIORITY words.
#include "driver/settings/numbering.h"
#include "driver/settings/settings.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(LeadingNumber, ReadsTheNumberAtTheStartOfAName) {
    struct Case {
        const char* name;
        std::optional<int> number;
    } const cases[] = {
        {"12.MSG", 12},          {"12A.MSG", 12}, {"0.MSG", 0},         {"-5.MSG", -5},
        {"README.MSG", {}},      {".MSG", {}},    {"32767.MSG", 32767}, {"32768.MSG", 32768},
        {"99999999.MSG", 32768}, {"-", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(driver::leadingNumber(c.name), c.number);
    }
}

// Log sizes and message numbers are read alike; a number past 64 bits must not wrap into a
// size that some file has.
TEST(LeadingDecimal, ReadsSignAndDigitsAndSaturatesPast64Bits) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> number;
    } const cases[] = {
        {"12345 rest", 12345},
        {"+7", 7},
        {"-3x", -3},
        {"x1", {}},
        {"-", {}},
        {"3221225472", 3221225472},
        {"99999999999999999999", INT64_MAX},
        {"-99999999999999999999", INT64_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(driver::leadingDecimal(c.text), c.number);
    }
}

TEST(PriorityBits, TheFirstWordTheValueBeginsWithDecides) {
    struct Case {
        const char* value;
        std::optional<std::uint16_t> bits;
    } const cases[] = {
        {"HOLD", 0x0200}, {"hold on", 0x0200}, {"Crash", 0x0002}, {"NORMAL", 0},
        {"normalize", 0}, {"HOL", {}},         {"", {}},          {" HOLD", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(driver::priorityBits(c.value), c.bits);
    }
}

} // namespace
