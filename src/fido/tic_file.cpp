/*
 * Renders a TicFile as text, one keyword line per field in a fixed order, and writes a Unix time
 * as UTC words. The one-argument ticText renders the Seenby lines and passes them to the other
 * overload, so a caller can also make that block once and use it for several texts. Lines are
 * built by addLine, which leaves out empty values.
 */
#include "fido/tic_file.h"

#include "fido/crc32.h"
#include "text/line_text.h"

#include <cstdio>

namespace fido {

namespace {

void addLine(std::string& text, const char* keyword, const std::string& value) {
    if (value.empty())
        return;
    // CR LF is added after the value has been filtered, being control bytes itself.
    text += keyword;
    text += ' ';
    text += text::withoutControlBytes(value);
    text += "\r\n";
}

// Days since 1970-01-01 as a civil year, month (1 to 12) and day, in the proleptic Gregorian
// calendar: the count of 400-year eras, then the day within the era.
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
    // Moves day zero to 1 March of year 0, so that a leap day is the last day of its year.
    // 1970-01-01 becomes day 719468, in era 4.
    days += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down: -1 belongs
    // to era -1, as its day 146096.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out, so that dividing by 365 gives a year from 0 to 399.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counts months from March as 0; five months from there span 153 days. Day 306 gives month 10,
    // which is January.
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February close a year begun in March, so they belong to the next civil year.
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

} // namespace

std::string utcWords(std::int64_t unixSeconds) {
    static const char* const kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::int64_t days = unixSeconds / 86400;
    std::int64_t second = unixSeconds % 86400;
    // Times before 1970 leave a negative remainder: -1 becomes second 86399 of day -1, 23:59:59 on
    // 31 December 1969.
    if (second < 0) {
        second += 86400;
        --days;
    }
    std::int64_t year = 0;
    int month = 1;
    int day = 1;
    civilFromDays(days, year, month, day);
    // The added 7 keeps the index from going negative: day -1 gives 6, `Wed`.
    const std::int64_t weekday = ((days % 7) + 7) % 7; // 1970-01-01 was a Thursday
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %lld UTC", kDays[weekday],
                  kMonths[month - 1], day, static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60),
                  static_cast<long long>(year));
    return text;
}

std::string ticText(const TicFile& tic) {
    return ticText(tic, ticSeenByLines(tic.seenBy));
}

std::string ticSeenByLines(const std::vector<std::string>& seenBy) {
    std::string lines;
    for (const std::string& address : seenBy)
        addLine(lines, "Seenby", address);
    return lines;
}

std::string ticText(const TicFile& tic, const std::string& seenByLines) {
    std::string text;
    text.reserve(512 + seenByLines.size());
    addLine(text, "Area", tic.area);
    addLine(text, "Areadesc", tic.areaDescription);
    addLine(text, "Origin", tic.origin);
    addLine(text, "From", tic.from);
    addLine(text, "To", tic.to);
    addLine(text, "File", tic.file);
    addLine(text, "Lfile", tic.longFile);
    // Tests presence, not value, so a size of 0 still gets its line.
    if (tic.size)
        addLine(text, "Size", std::to_string(*tic.size));
    addLine(text, "Crc", crcText(tic.crc));
    if (tic.date)
        addLine(text, "Date", std::to_string(*tic.date));
    addLine(text, "Desc", tic.description);
    for (const std::string& line : tic.longDescription)
        addLine(text, "Ldesc", line);
    addLine(text, "Created", tic.created);
    for (const TicPathLine& line : tic.path) {
        std::string value = line.address + ' ' + std::to_string(line.time);
        // Without words the line ends at the time, with no trailing blank.
        if (!line.words.empty())
            value += ' ' + line.words;
        addLine(text, "Path", value);
    }
    // Appended as it stands, since it already has its keywords and line ends; the caller must pass
    // whole lines, or Pw would run on from the last one.
    text += seenByLines;
    addLine(text, "Pw", tic.password);
    return text;
}

} // namespace fido
