/*
 * Turns the bytes of a file listing into a map from upper-case file name to description.
 * listingLines splits the bytes, and readFileListing then sorts each line into continuation, new
 * entry or neither, with `current` pointing at the entry that continuations extend.
 */
#include "fido/files_bbs.h"

#include "text/ascii.h"

namespace fido {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// `from` must not exceed the text's size. For a text of blanks only, both ends meet and the result
// is empty.
std::string trimmed(const std::string& text, std::size_t from) {
    while (from < text.size() && isBlank(text[from]))
        ++from;
    std::size_t end = text.size();
    while (end > from && isBlank(text[end - 1]))
        --end;
    return text.substr(from, end - from);
}

std::vector<std::string> listingLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : bytes) {
        if (c == '\x1A')
            break;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    // Keeps a last line that has no LF, whether the bytes or a Ctrl-Z ended it.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool continues(const std::string& line) {
    return !line.empty() && (isBlank(line[0]) || line[0] == '+' || line[0] == '|');
}

bool beginsWithName(const std::string& line) {
    if (line.empty())
        return false;
    const char first = line[0];
    return first != '-' && first != ';' && !isBlank(first) && first != '+' && first != '|';
}

} // namespace

std::map<std::string, FileDescription> readFileListing(const std::string& bytes) {
    std::map<std::string, FileDescription> entries;
    FileDescription* current = nullptr;
    for (const std::string& line : listingLines(bytes)) {
        if (continues(line)) {
            // A `+` or `|` is dropped as a marker, so "| more" adds "more"; a leading blank is
            // left to the trimming.
            const std::size_t from = isBlank(line[0]) ? 0 : 1;
            const std::string more = trimmed(line, from);
            if (current != nullptr && !more.empty())
                current->moreLines.push_back(more);
            continue;
        }
        // A line that is no continuation closes the entry above, so text after a `-` or empty line
        // is not added to it.
        current = nullptr;
        if (!beginsWithName(line))
            continue;
        std::size_t nameEnd = 0;
        while (nameEnd < line.size() && !isBlank(line[nameEnd]))
            ++nameEnd;
        // For a repeated name `current` stays null, which drops its continuation lines along with
        // its description.
        const auto [at, isNew] = entries.try_emplace(text::upperAscii(line.substr(0, nameEnd)));
        if (!isNew)
            continue;
        // For "readme.txt  Notes" nameEnd is 10, the key is README.TXT and this gives "Notes".
        at->second.firstLine = trimmed(line, nameEnd);
        // Map nodes do not move on insertion, so the pointer stays valid while entries are added.
        current = &at->second;
    }
    return entries;
}

} // namespace fido
