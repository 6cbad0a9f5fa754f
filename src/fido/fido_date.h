// A point in time as a FidoNet message date stamp: a time value, the local calendar fields
// derived from it and the 19-character text "05 Mar 93  14:07:09". Every set operation stores
// the time value and derives the fields and the text from it by one local-time conversion.
#pragma once

#include "fido/error_codes.h"

#include <cstdint>
#include <ctime>

namespace fido {

class FidoDate {
  public:
    // The current time.
    FidoDate();
    explicit FidoDate(std::time_t time);
    explicit FidoDate(std::tm* calendar);
    // As setDateTime.
    FidoDate(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour,
             std::int16_t minute, std::int16_t second);
    // As setText, starting with `error` 0.
    explicit FidoDate(const char* text);

    void setNow();
    void setTime(std::time_t time);
    // Converts the record as local time; the record is normalised in place. A null record
    // gives the time value -1.
    void setTm(std::tm* calendar);
    // `year` up to 99 counts from 1900 (93 is 1993), a larger one is the full year; `month`
    // runs from 1 to 12 (values outside are carried into the year). Day, hour, minute and
    // second outside their ranges are carried too: 32 January is 1 February.
    void setDateTime(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour,
                     std::int16_t minute, std::int16_t second);
    // Reads "DD Mon YY  HH:MM:SS". The month name is matched without regard to case; an
    // unknown one reads as January and sets `error` to fido::kUnknownMonth (never cleared here). A
    // two-digit year 00 to 79 lies in 2000 to 2079, 80 to 99 in 1980 to 1999. Fields a short text
    // does not supply are 0, except the day, which is 1. A null text reads as an empty one.
    void setText(const char* text);

    // Always 19 characters. A time the local-time conversion cannot represent (such as -1
    // after a failed conversion on some systems) gives zero fields and "00 Jan 00  00:00:00".
    const char* getText() const { return text_; }
    // -1 after a failed conversion.
    std::time_t getTime() const { return time_; }
    // Years since 1900 (126 for 2026).
    std::int16_t getYear() const { return year_; }
    // 0 for January to 11 for December.
    std::int16_t getMonth() const { return month_; }
    std::int16_t getDay() const { return day_; }
    std::int16_t getHour() const { return hour_; }
    std::int16_t getMinute() const { return minute_; }
    std::int16_t getSecond() const { return second_; }

    // -1 after a date text with an unknown month name was read; set only by the constructors
    // (to 0) and setText.
    std::int16_t error = 0;

  private:
    void setFromCalendar(std::tm& calendar);
    void derive();

    // 64 bits where the host has them, so dates after 2038 do not wrap.
    std::time_t time_ = -1;
    std::int16_t year_ = 0;
    std::int16_t month_ = 0;
    std::int16_t day_ = 0;
    std::int16_t hour_ = 0;
    std::int16_t minute_ = 0;
    std::int16_t second_ = 0;
    char text_[20] = {};
};

} // namespace fido

using fido::FidoDate;
