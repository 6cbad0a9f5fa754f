/*
 * Turns the text of a TIC into a TicReading in one pass over its lines. textLines cuts the text,
 * splitLine parts keyword from value, and takeKnown stores the value in the TicFile and notes in
 * `seen` which keywords came with a usable value. After the last line readTic compares `seen` with
 * the required keywords. Bad input stops nothing: it ends up in the unknown, malformed or missing
 * list, and the caller learns of damage from those.
 */
#include "fido/tic_reader.h"

#include "text/ascii.h"

#include <cstdlib>

namespace fido {

namespace {

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line end. Other pairs, such as LF CR, give an extra empty line,
            // which readTic skips.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // The last line may lack a line end.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blanks around the value go, those inside stay: "Desc  a  b " gives "Desc" and "a  b". A line
// that starts with a blank has an empty keyword and so lands among the unknown ones.
TicLine splitLine(const std::string& line) {
    std::size_t keywordEnd = 0;
    while (keywordEnd < line.size() && !isBlank(line[keywordEnd]))
        ++keywordEnd;
    std::size_t valueStart = keywordEnd;
    while (valueStart < line.size() && isBlank(line[valueStart]))
        ++valueStart;
    std::size_t valueEnd = line.size();
    while (valueEnd > valueStart && isBlank(line[valueEnd - 1]))
        --valueEnd;
    return {line.substr(0, keywordEnd), line.substr(valueStart, valueEnd - valueStart)};
}

bool readNumber(const std::string& text, std::int64_t& number) {
    // Eighteen digits always fit in 64 signed bits, so strtoll cannot overflow. Leading zeros
    // count toward the limit, and a sign is refused.
    if (text.empty() || text.size() > 18)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    number = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

bool readCrc(const std::string& text, std::uint32_t& crc) {
    if (text.size() != 8)
        return false;
    // strtoul alone would also accept leading white space, a sign or "0x", so each character is
    // checked first.
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex)
            return false;
    }
    crc = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

// Splits twice: "2:250/1 1700000000 Tue Nov 14" gives address, time and words. When no number
// follows the address, the whole remainder becomes the words and the time stays 0.
TicPathLine pathLine(const std::string& value) {
    const TicLine parts = splitLine(value);
    TicPathLine path;
    path.address = parts.keyword;
    const TicLine rest = splitLine(parts.value);
    std::int64_t time = 0;
    if (readNumber(rest.keyword, time)) {
        path.time = time;
        path.words = rest.value;
    } else {
        path.words = parts.value;
    }
    return path;
}

// Takes one line of a known keyword; false when the keyword is not one it knows.
bool takeKnown(const std::string& upper, const std::string& value, TicReading& reading,
               std::vector<std::string>& seen) {
    TicFile& tic = reading.tic;
    std::int64_t number = 0;
    // For a repeated keyword the last line wins, even with an empty value; Ldesc, Path and Seenby
    // lines add up instead.
    if (upper == "AREA")
        tic.area = value;
    else if (upper == "AREADESC")
        tic.areaDescription = value;
    else if (upper == "ORIGIN")
        tic.origin = value;
    else if (upper == "FROM")
        tic.from = value;
    else if (upper == "TO")
        tic.to = value;
    else if (upper == "FILE")
        tic.file = value;
    else if (upper == "LFILE" || upper == "FULLNAME")
        tic.longFile = value;
    else if (upper == "SIZE") {
        if (readNumber(value, number))
            tic.size = number;
        else
            reading.malformed.push_back("Size");
    } else if (upper == "CRC") {
        // If no other Crc line is readable, Crc is then reported both as malformed and as missing.
        if (!readCrc(value, tic.crc)) {
            reading.malformed.push_back("Crc");
            return true; // an unreadable Crc is not counted as one present
        }
    } else if (upper == "DATE") {
        if (readNumber(value, number))
            tic.date = number;
        else
            reading.malformed.push_back("Date");
    } else if (upper == "DESC")
        tic.description = value;
    else if (upper == "LDESC")
        tic.longDescription.push_back(value);
    else if (upper == "CREATED")
        tic.created = value;
    else if (upper == "PATH")
        tic.path.push_back(pathLine(value));
    else if (upper == "SEENBY")
        tic.seenBy.push_back(value);
    else if (upper == "PW")
        tic.password = value;
    else
        return false;
    if (!value.empty()) // a required keyword without a value counts as missing
        seen.push_back(upper);
    return true;
}

} // namespace

TicReading readTic(const std::string& text) {
    TicReading reading;
    std::vector<std::string> seen;
    for (const std::string& line : textLines(text)) {
        if (line.empty())
            continue;
        const TicLine parts = splitLine(line);
        // Stored before the keyword is looked up, so known, unknown and malformed lines all stay
        // in file order.
        reading.lines.push_back(parts);
        if (!takeKnown(text::upperAscii(parts.keyword), parts.value, reading, seen))
            reading.unknown.push_back(parts);
    }
    for (const char* required : {"Area", "Origin", "From", "File", "Crc", "Path", "Seenby"}) {
        bool present = false;
        // `seen` holds upper-case keywords, perhaps repeated, hence the upperAscii on the required
        // name; the missing list keeps the spelling of the table.
        for (const std::string& keyword : seen)
            present = present || keyword == text::upperAscii(required);
        if (!present)
            reading.missing.emplace_back(required);
    }
    return reading;
}

} // namespace fido
