// Reads a TIC file's text: each line a keyword (in any case), blanks, its value. Lines may end
// in CR LF, LF or CR alone. The known keywords fill a TicFile (Fullname is read as Lfile);
// every line is kept as read as well, and a TIC without one of the keywords FTS-5006 requires
// (Area, Origin, From, File, Crc, Path, Seenby) is damaged.
#pragma once

#include "fido/tic_file.h"

#include <string>
#include <vector>

namespace fido {

struct TicLine {
    std::string keyword; // as written
    std::string value;
};

struct TicReading {
    TicFile tic;
    std::vector<TicLine> lines;         // every line, in order
    std::vector<TicLine> unknown;       // the lines of keywords it does not know
    std::vector<std::string> missing;   // the required keywords it lacks, in the order above
    std::vector<std::string> malformed; // keywords whose value it could not read (a Crc of no
                                        // 8 hex digits, a Size or Date of no number)
    bool damaged() const { return !missing.empty() || !malformed.empty(); }
};

TicReading readTic(const std::string& text);

} // namespace fido
