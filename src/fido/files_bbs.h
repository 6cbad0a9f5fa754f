// A file listing in the common FILES.BBS form: an entry is a line that begins with the file's
// name, then blanks and its description; a line that begins with a blank, `+` or `|`
// continues the entry above. Lines end in CR LF or LF; a Ctrl-Z ends the listing. A line
// that begins with anything else that is no name (`-`, `;`, a blank line) belongs to no entry.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fido {

// The name of a directory's file listing, which gives the files their descriptions and is
// never hatched itself.
constexpr const char* kFileListingName = "FILES.BBS";

struct FileDescription {
    std::string firstLine;              // the text on the name's own line
    std::vector<std::string> moreLines; // the continuation lines, in order
};

// Each entry of the listing by its name in ASCII upper case; the first entry of a name wins.
std::map<std::string, FileDescription> readFileListing(const std::string& bytes);

} // namespace fido
