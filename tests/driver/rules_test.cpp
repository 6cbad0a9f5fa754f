// Small rules of the run driver, checked directly: message numbers read from file names and
// the PRIORITY words.
#include "driver/message_numbering.h"
#include "driver/priority.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(talven::leadingNumber(c.name), c.number);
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
        EXPECT_EQ(talven::priorityBits(c.value), c.bits);
    }
}

} // namespace
