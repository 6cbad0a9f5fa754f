// A TIC file: the text that travels beside a file in a file echo and names the area, the
// file, its size and CRC, who hatched it and who has seen it. Written field by field with CR
// LF line ends, one blank between keyword and value, in one fixed order; a keyword whose
// value is empty is left out. A control byte in a value (a description taken from a file
// listing, say) is written as a blank, so that no value can end or split its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fido {

// What a file processor reads of a TIC: a line holds at most 256 bytes, its CR LF included,
// and Desc at most 80 characters.
constexpr std::size_t kTicLineLimit = 256;
constexpr std::size_t kTicDescriptionLimit = 80;

// The most bytes a value of `keyword` can hold within one line: the line less the keyword,
// its blank and the CR LF.
constexpr std::size_t ticValueLimit(const char* keyword) {
    std::size_t length = 0;
    while (keyword[length] != '\0')
        ++length;
    return kTicLineLimit - length - 3;
}

struct TicPathLine {
    std::string address;
    std::int64_t time = 0; // Unix seconds, UTC
    std::string words;     // the time in words, or empty
};

struct TicFile {
    std::string area;
    std::string areaDescription; // Areadesc
    std::string origin;          // addresses as text, the zone always written
    std::string from;
    std::string to;
    std::string file;     // the name it travels under, an 8.3 name
    std::string longFile; // Lfile: the long name the 8.3 one stands for
    std::optional<std::int64_t> size;
    std::uint32_t crc = 0;
    std::optional<std::int64_t> date;         // the file's time, Unix seconds
    std::string description;                  // Desc
    std::vector<std::string> longDescription; // Ldesc, in order
    std::string created;                      // what follows "Created"
    std::vector<TicPathLine> path;
    std::vector<std::string> seenBy;
    std::string password; // Pw
};

// The bytes of the TIC: Area, Areadesc, Origin, From, To, File, Lfile, Size, Crc, Date, Desc,
// the Ldesc lines, Created, the Path lines, the Seenby lines, Pw.
std::string ticText(const TicFile& tic);
// The same with `seenByLines` (ticSeenByLines) for the Seenby lines: one list that every TIC
// of a hatch shares, made into lines once.
std::string ticText(const TicFile& tic, const std::string& seenByLines);
// The Seenby lines of `seenBy`, as ticText writes them.
std::string ticSeenByLines(const std::vector<std::string>& seenBy);

// A Unix time in words, in UTC, as a Path line gives it: "Tue Nov 14 22:13:20 2023 UTC".
std::string utcWords(std::int64_t unixSeconds);

} // namespace fido
