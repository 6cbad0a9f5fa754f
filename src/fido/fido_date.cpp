#include "fido/fido_date.h"

#include "fido/text_scanner.h"
#include "platform/process.h"
#include "text/ascii.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace fido {

namespace {

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The month index of a name, or -1.
int monthIndex(const char* name) {
    for (int i = 0; i < 12; ++i) {
        if (text::equalsIgnoringAsciiCase(name, kMonthNames[i]))
            return i;
    }
    return -1;
}

bool fitsInt16(int value) {
    return value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
}

// Two-digit years of a date text: 80 to 99 lie in the 1900s, 00 to 79 in the 2000s, so a
// message dated today reads back as this century.
int yearsSince1900(std::int16_t twoDigitYear) {
    return twoDigitYear >= 0 && twoDigitYear < 80 ? twoDigitYear + 100 : twoDigitYear;
}

// A calendar record of local time, with daylight saving left for the conversion to decide.
std::tm localCalendar(int yearsSince1900, int month, int day, int hour, int minute, int second) {
    std::tm calendar{};
    calendar.tm_year = yearsSince1900;
    calendar.tm_mon = month;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    calendar.tm_isdst = -1;
    return calendar;
}

} // namespace

FidoDate::FidoDate() {
    setNow();
}

FidoDate::FidoDate(std::time_t time) {
    setTime(time);
}

FidoDate::FidoDate(std::tm* calendar) {
    setTm(calendar);
}

FidoDate::FidoDate(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour,
                   std::int16_t minute, std::int16_t second) {
    setDateTime(year, month, day, hour, minute, second);
}

FidoDate::FidoDate(const char* text) {
    setText(text);
}

void FidoDate::setNow() {
    setTime(platform::currentTime());
}

void FidoDate::setTime(std::time_t time) {
    time_ = time;
    derive();
}

void FidoDate::setTm(std::tm* calendar) {
    if (calendar == nullptr) {
        setTime(-1);
        return;
    }
    setFromCalendar(*calendar);
}

void FidoDate::setDateTime(std::int16_t year, std::int16_t month, std::int16_t day,
                           std::int16_t hour, std::int16_t minute, std::int16_t second) {
    std::tm calendar =
        localCalendar(year <= 99 ? year : year - 1900, month - 1, day, hour, minute, second);
    setFromCalendar(calendar);
}

void FidoDate::setText(const char* text) {
    std::int16_t day = 1, year = 0, hour = 0, minute = 0, second = 0;
    char monthName[4] = {};
    fido::TextScanner scan(text);
    // The pattern "%02d %3s %02d  %02d:%02d:%02d"; reading stops at the first mismatch.
    (void)(scan.readNumber(day, 2) && scan.readWord(monthName, 3) && scan.readNumber(year, 2) &&
           scan.readNumber(hour, 2) && scan.expect(':') && scan.readNumber(minute, 2) &&
           scan.expect(':') && scan.readNumber(second, 2));

    int month = monthIndex(monthName);
    if (month < 0) {
        month = 0;
        error = fido::kUnknownMonth;
    }
    std::tm calendar = localCalendar(yearsSince1900(year), month, day, hour, minute, second);
    setFromCalendar(calendar);
}

void FidoDate::setFromCalendar(std::tm& calendar) {
    time_ = platform::timeOfLocalCalendar(calendar);
    derive();
}

void FidoDate::derive() {
    std::tm local{};
    if (!platform::localCalendarOf(time_, local) || !fitsInt16(local.tm_year))
        local = std::tm{};
    year_ = static_cast<std::int16_t>(local.tm_year);
    month_ = static_cast<std::int16_t>(local.tm_mon);
    day_ = static_cast<std::int16_t>(local.tm_mday);
    hour_ = static_cast<std::int16_t>(local.tm_hour);
    minute_ = static_cast<std::int16_t>(local.tm_min);
    second_ = static_cast<std::int16_t>(local.tm_sec);
    // The year within its century, also for years before 1900.
    const int twoDigitYear = (local.tm_year % 100 + 100) % 100;
    // The fields are in their ranges, so the text has its 19 characters; the scratch buffer
    // only spares the compiler's doubt.
    char full[48] = {};
    std::snprintf(full, sizeof full, "%02d %.3s %02d  %02d:%02d:%02d", local.tm_mday,
                  kMonthNames[local.tm_mon], twoDigitYear, local.tm_hour, local.tm_min,
                  local.tm_sec);
    std::memcpy(text_, full, sizeof text_ - 1);
    text_[sizeof text_ - 1] = '\0';
}

} // namespace fido
