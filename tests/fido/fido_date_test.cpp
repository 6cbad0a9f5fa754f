/*
 * Checks that FidoDate turns a time, a set of fields, a std::tm or a text into the same moment,
 * and shows it as a text of 19 characters. Many cases enter by one form and read the result by
 * another, so a slip in one conversion shows against the rest. The expected second counts hold
 * only with UTC as the local time zone. A month name that is not known sets error; other oddities
 * in a text are read as far as they go.
 */
#include "fido/fido_date.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// 1993-03-05 14:07:09 UTC, the time zone of these tests.
constexpr std::time_t kMarch1993 = 731340429;

// The getters count as std::tm does: years from 1900 and months from 0, so March is 2, while days
// start at 1.
TEST(FidoDate, DerivesFieldsAndTextFromTheTime) {
    const FidoDate date(kMarch1993);
    EXPECT_STREQ(date.getText(), "05 Mar 93  14:07:09");
    EXPECT_EQ(date.getYear(), 93);
    EXPECT_EQ(date.getMonth(), 2);
    EXPECT_EQ(date.getDay(), 5);
    EXPECT_EQ(date.getHour(), 14);
    EXPECT_EQ(date.getMinute(), 7);
    EXPECT_EQ(date.getSecond(), 9);
    EXPECT_EQ(date.error, fido::kNoError);
}

// The constructor counts months from 1, unlike getMonth: the 3 here is March. A year may be given
// as 93 or 1993 with the same result.
TEST(FidoDate, TakesTwoAndFourDigitYearsFromFields) {
    EXPECT_EQ(FidoDate(93, 3, 5, 14, 7, 9).getTime(), kMarch1993);
    EXPECT_EQ(FidoDate(1993, 3, 5, 14, 7, 9).getTime(), kMarch1993);

    const FidoDate thisYear(2026, 1, 1, 0, 0, 0);
    EXPECT_EQ(thisYear.getTime(), 1767225600);
    EXPECT_EQ(thisYear.getYear(), 126);
    EXPECT_STREQ(thisYear.getText(), "01 Jan 26  00:00:00");
}

// A field past its range moves the next one on: second 60 on 31 December runs through minute,
// hour, day and month into the next year.
TEST(FidoDate, CarriesFieldsOutsideTheirRanges) {
    EXPECT_STREQ(FidoDate(1993, 1, 32, 0, 0, 0).getText(), "01 Feb 93  00:00:00");
    EXPECT_STREQ(FidoDate(1993, 12, 31, 23, 59, 60).getText(), "01 Jan 94  00:00:00");
    EXPECT_STREQ(FidoDate(1993, 13, 1, 0, 0, 0).getText(), "01 Jan 94  00:00:00");
}

TEST(FidoDate, SetTmNormalisesTheRecordInPlace) {
    std::tm record{};
    record.tm_year = 93;
    record.tm_mon = 0;
    record.tm_mday = 32;
    // A negative tm_isdst says it is not known whether summer time applies, so the caller need not
    // decide.
    record.tm_isdst = -1;
    const FidoDate date(&record);
    EXPECT_STREQ(date.getText(), "01 Feb 93  00:00:00");
    // The caller's record is changed too: 32 January becomes month 1, day 1, and the weekday and
    // day of the year, left at 0 above, are filled in. Day 31 of the year counts from 0.
    EXPECT_EQ(record.tm_mon, 1);
    EXPECT_EQ(record.tm_mday, 1);
    EXPECT_EQ(record.tm_yday, 31);
    EXPECT_EQ(record.tm_wday, 1); // a Monday
}

// These hundred years use each two-digit year exactly once, so the text alone is enough to restore
// the century.
TEST(FidoDate, ReadsItsOwnTextBackForEveryYearOfBothCenturies) {
    for (int year = 1980; year <= 2079; ++year) {
        const FidoDate written(static_cast<std::int16_t>(year), 7, 14, 9, 5, 3);
        const FidoDate read(written.getText());
        SCOPED_TRACE(written.getText());
        EXPECT_EQ(read.getTime(), written.getTime());
        EXPECT_STREQ(read.getText(), written.getText());
        EXPECT_EQ(read.error, fido::kNoError);
    }
}

// The split lies between 79 and 80: 79 is read as 2079, giving 179, and 80 as 1980, giving 80.
TEST(FidoDate, PlacesTwoDigitYearsAround1980) {
    EXPECT_EQ(FidoDate("05 Mar 93  14:07:09").getYear(), 93);
    EXPECT_EQ(FidoDate("05 Mar 26  14:07:09").getYear(), 126);
    EXPECT_EQ(FidoDate("31 Dec 79  23:59:59").getYear(), 179);
    EXPECT_EQ(FidoDate("01 Jan 80  00:00:00").getYear(), 80);
}

// The value is above 2147483647, the most a signed 32-bit time can hold, so the seconds must not
// pass through a narrower type on the way.
TEST(FidoDate, KeepsDatesAfter2038) {
    const FidoDate date("01 Jan 40  00:00:00");
    EXPECT_EQ(date.getTime(), static_cast<std::time_t>(2208988800LL));
    EXPECT_STREQ(FidoDate(date.getTime()).getText(), "01 Jan 40  00:00:00");
}

TEST(FidoDate, MatchesMonthNamesWithoutRegardToCase) {
    const FidoDate lower("05 mar 93  14:07:09");
    EXPECT_EQ(lower.getTime(), kMarch1993);
    EXPECT_EQ(lower.error, fido::kNoError);
    EXPECT_EQ(FidoDate("05 MAR 93  14:07:09").getMonth(), 2);
}

TEST(FidoDate, ReadsAnUnknownMonthAsJanuaryAndMarksIt) {
    FidoDate date("05 Xyz 93  14:07:09");
    EXPECT_STREQ(date.getText(), "05 Jan 93  14:07:09");
    EXPECT_EQ(date.error, fido::kUnknownMonth);
    // setText never clears the mark; only a constructor starts afresh.
    date.setText("05 Mar 93  14:07:09");
    EXPECT_EQ(date.error, fido::kUnknownMonth);
    EXPECT_EQ(date.getTime(), kMarch1993);
}

// Blanks between the parts may be missing or fewer. In 14.07 the hour is read, but the point is
// not the colon expected, so minutes and seconds stay 0.
TEST(FidoDate, ReadsLooselySpacedAndShortTexts) {
    EXPECT_EQ(FidoDate("5 Mar 93 14:07:09").getTime(), kMarch1993);
    EXPECT_EQ(FidoDate("05Mar93  14:07:09").getTime(), kMarch1993);
    // Reading ends at the first mismatch; the rest is 0, the day 1.
    EXPECT_STREQ(FidoDate("05 Mar 93  14.07").getText(), "05 Mar 93  14:00:00");
    const FidoDate empty("");
    EXPECT_STREQ(empty.getText(), "01 Jan 00  00:00:00");
    // An empty text has no month name to match, so it is marked like an unknown one; its year 0
    // gives 2000.
    EXPECT_EQ(empty.error, fido::kUnknownMonth);
}

// The month name is the next three characters that are not a blank, a tab or a line feed; a
// carriage return, vertical tab or form feed is one of them, not an end of the word.
TEST(FidoDate, EndsTheMonthNameOnlyAtBlankTabOrLineFeed) {
    // In the first case the name is M, the carriage return and 9, which matches no month; January
    // is used and the 3 left over becomes the year 2003. In the last case the same kind of
    // characters stand before the name and are skipped.
    const struct {
        const char* text;
        const char* read;
    } cases[] = {
        {"05 M\r93  14:07:09", "05 Jan 03  14:07:09"},
        {"05 M\v93  14:07:09", "05 Jan 03  14:07:09"},
        {"05 Ma\f93  14:07:09", "05 Jan 93  14:07:09"},
        {"05 Mar\t93\n14:07:09", "05 Mar 93  14:07:09"},
        {"05 \r\vMar 93  14:07:09", "05 Mar 93  14:07:09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(FidoDate(c.text).getText(), c.read);
    }
}

TEST(FidoDate, TextHasNineteenCharactersAcrossTheSupportedSpan) {
    const std::time_t start = FidoDate(1980, 1, 1, 0, 0, 0).getTime();
    const std::time_t end = FidoDate(2069, 12, 31, 23, 59, 59).getTime();
    // A step that is not a whole number of days visits every hour and minute sooner or later.
    for (std::time_t t = start; t <= end; t += 3 * 86400 + 3677) {
        const FidoDate date(t);
        // ASSERT stops at the first bad date; the loop makes some ten thousand steps and would
        // otherwise repeat the failure.
        ASSERT_EQ(std::strlen(date.getText()), 19u) << date.getText();
        ASSERT_EQ(std::string(date.getText()).substr(9, 2), "  ") << date.getText();
    }
}

TEST(FidoDate, NowIsTheSystemClock) {
    // The clock is read before the object is made, so the object's time may be the same second or
    // later.
    const std::time_t before = std::time(nullptr);
    const FidoDate now;
    EXPECT_GE(now.getTime(), before);
    EXPECT_EQ(now.error, fido::kNoError);
}

} // namespace
