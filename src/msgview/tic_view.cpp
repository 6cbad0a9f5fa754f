/*
 * Shows one TIC file, as labelled lines or as a JSON object, and checks the file it describes
 * against the stated CRC and size. showTic reads the text within a size limit, has fido::readTic
 * parse it, lets checkFile find and sum the file, and passes both results to one of the two views.
 * A damaged TIC is still shown in full before its damage is returned in words. A file that is not
 * found or does not match appears only in the view, not in the returned problem.
 */
#include "msgview/tic_view.h"

#include "fido/crc32.h"
#include "fido/tic_reader.h"
#include "msgview/read_problems.h"
#include "msgview/visible_text.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "text/json_string.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace msgview {

namespace {

// A TIC is a few hundred bytes; past this much a file is no TIC.
constexpr std::size_t kMostTicBytes = 64 * 1024;

// readProblem puts the first text after "is a directory, not " and returns the second when reading
// fails after a successful open.
const FileKind kTicFile = {"a TIC file", "cannot be read (a read error)"};

// What the TIC says of its file, set against the file where it stands.
struct FileCheck {
    std::string path; // empty: the file is not found beside the TIC
    std::int64_t size = 0;
    std::uint32_t crc = 0;
    // While this is false, size and crc must not be compared with the TIC.
    bool readInFull = false;
};

// The separator is kept so that a name can be appended directly: "in/a.tic" gives "in/", and a
// bare "a.tic" gives an empty text, which leaves the name relative to the current directory.
std::string directoryOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

// Takes the first candidate that can be opened: the path given by the caller, then the TIC's short
// name, then its long name. A given path that does not exist is no error; the search goes on
// beside the TIC.
FileCheck checkFile(const std::string& ticPath, const fido::TicFile& tic,
                    const std::string& filePath) {
    FileCheck check;
    std::vector<std::string> candidates;
    if (!filePath.empty())
        candidates.push_back(filePath);
    for (const std::string& name : {tic.file, tic.longFile}) {
        // Only a name without a slash or backslash is joined to the TIC's directory; others are
        // not looked up.
        if (!name.empty() && name.find_first_of("/\\") == std::string::npos)
            candidates.push_back(directoryOf(ticPath) + name);
    }
    for (const std::string& path : candidates) {
        platform::PathFacts facts;
        if (!platform::pathFacts(path, facts) || !facts.exists || facts.directory)
            continue;
        fido::FileSum sum;
        check.readInFull = fido::sumFile(path, sum);
        // A file that cannot be opened gives way to the next candidate, but one that opens and
        // then fails in reading ends the search, with readInFull false.
        if (!sum.opened)
            continue;
        check.path = path;
        check.size = sum.size;
        check.crc = sum.crc;
        return check;
    }
    return check;
}

// The order of the tests matters: the sums mean something only once a file was found and read to
// its end.
std::string crcVerdict(const fido::TicReading& reading, const FileCheck& check) {
    if (check.path.empty())
        return "file not found here";
    if (!check.readInFull)
        return "the file here cannot be read to its end";
    const bool crcMatches = check.crc == reading.tic.crc;
    // A TIC without a size cannot contradict the file, so the CRC alone then decides.
    const bool sizeMatches = !reading.tic.size || *reading.tic.size == check.size;
    if (crcMatches && sizeMatches)
        return "matches " + check.path;
    return "does not match " + check.path + " (" + fido::crcText(check.crc) + ", " +
           std::to_string(check.size) + " bytes)";
}

// A label of its own, or none for the further lines of a repeated keyword.
bool lists(const std::vector<std::string>& keywords, const char* keyword) {
    // The comparison is exact and minds case, so the keyword must be spelled as the reader puts it
    // in its lists.
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

// The reader's lists are asked first, so that a CRC which was absent or unreadable is never
// printed or judged as if the TIC had stated it.
std::string crcShown(const fido::TicReading& reading, const FileCheck& check) {
    if (lists(reading.malformed, "Crc"))
        return "(unreadable)";
    if (lists(reading.missing, "Crc"))
        return "(missing)";
    return fido::crcText(reading.tic.crc) + " (" + crcVerdict(reading, check) + ")";
}

// Values start in column 13: "Area:" is filled up to 12 characters. A label too long for that is
// not cut but still gets one space. The value is made visible here, so callers pass it raw.
void field(const std::string& label, const std::string& value) {
    std::string padded = label.empty() ? "" : label + ":";
    padded.resize(std::max<std::size_t>(padded.size() + 1, 12), ' ');
    platform::consoleLine(padded + visibleText(value));
}

// An empty list prints nothing at all, not even the label; a caller that wants the gap seen must
// pass a placeholder.
void fieldLines(const std::string& label, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        field(i == 0 ? label : "", values[i]);
}

std::string required(const std::string& value) {
    return value.empty() ? "(missing)" : value;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : ", ") + word;
    return text;
}

// Required fields show "(missing)" when empty, while optional ones are left out. This holds for
// the lists too: path and seen-by get a placeholder, long description and unknown lines do not.
void showForAPerson(const std::string& path, const fido::TicReading& reading,
                    const FileCheck& check) {
    const fido::TicFile& tic = reading.tic;
    field("TIC", path);
    field("Area", required(tic.area) +
                      (tic.areaDescription.empty() ? "" : " (" + tic.areaDescription + ")"));
    field("Origin", required(tic.origin));
    field("From", required(tic.from));
    if (!tic.to.empty())
        field("To", tic.to);
    field("File",
          required(tic.file) + (tic.longFile.empty() ? "" : " (long name " + tic.longFile + ")"));
    if (tic.size)
        field("Size", std::to_string(*tic.size) + " bytes");
    field("Crc", crcShown(reading, check));
    if (tic.date)
        field("Date", std::to_string(*tic.date) + " (" + fido::utcWords(*tic.date) + ")");
    if (!tic.description.empty())
        field("Desc", tic.description);
    fieldLines("Ldesc", tic.longDescription);
    if (!tic.created.empty())
        field("Created", tic.created);
    std::vector<std::string> pathLines;
    for (const fido::TicPathLine& line : tic.path)
        pathLines.push_back(line.address + " " + std::to_string(line.time) +
                            (line.words.empty() ? "" : " (" + line.words + ")"));
    fieldLines("Path", pathLines.empty() ? std::vector<std::string>{"(missing)"} : pathLines);
    fieldLines("Seen by", tic.seenBy.empty() ? std::vector<std::string>{"(missing)"} : tic.seenBy);
    // Tells only whether a password is set, not what it is; the JSON form does the same.
    field("Password", tic.password.empty() ? "none" : "set");
    std::vector<std::string> unknown;
    for (const fido::TicLine& line : reading.unknown)
        unknown.push_back(line.keyword + " " + line.value);
    fieldLines("Unknown", unknown);
    // The "; " appears only when both lists have entries, as in "lacks Area; cannot read its Crc".
    if (reading.damaged())
        field(
            "Damaged",
            (reading.missing.empty() ? "" : "lacks " + joined(reading.missing)) +
                (reading.missing.empty() || reading.malformed.empty() ? "" : "; ") +
                (reading.malformed.empty() ? "" : "cannot read its " + joined(reading.malformed)));
    platform::consoleEndLine();
}

// The text holds just the bracket before the first value, so a size above 1 means that a comma is
// due. The path and unknown arrays below use the same test.
std::string jsonArray(const std::vector<std::string>& values) {
    std::string text = "[";
    for (const std::string& value : values)
        text += (text.size() > 1 ? "," : "") + text::jsonString(value);
    return text + "]";
}

std::string jsonNumber(const std::optional<std::int64_t>& number) {
    return number ? std::to_string(*number) : "null";
}

// An empty text becomes null, so an absent field and an empty one look alike in the output.
std::string jsonText(const std::string& text) {
    return text.empty() ? "null" : text::jsonString(text);
}

void showAsJson(const std::string& path, const fido::TicReading& reading, const FileCheck& check) {
    const fido::TicFile& tic = reading.tic;
    std::string pathLines = "[";
    for (const fido::TicPathLine& line : tic.path)
        pathLines += (pathLines.size() > 1 ? "," : "") + std::string("{\"address\":") +
                     text::jsonString(line.address) + ",\"time\":" + std::to_string(line.time) +
                     ",\"words\":" + jsonText(line.words) + "}";
    pathLines += "]";
    std::string unknown = "[";
    for (const fido::TicLine& line : reading.unknown)
        unknown += (unknown.size() > 1 ? "," : "") + std::string("{\"keyword\":") +
                   text::jsonString(line.keyword) + ",\"value\":" + text::jsonString(line.value) +
                   "}";
    unknown += "]";
    // Both match fields are null unless the file was read to its end, so file_here can name a file
    // while crc_matches is null. size_matches is also null when the TIC states no size, where the
    // view for a person lets the CRC decide.
    const bool found = !check.path.empty() && check.readInFull;
    platform::consoleLine(
        "{\"tic\":" + text::jsonString(path) + ",\"area\":" + jsonText(tic.area) +
        ",\"area_description\":" + jsonText(tic.areaDescription) +
        ",\"origin\":" + jsonText(tic.origin) + ",\"from\":" + jsonText(tic.from) +
        ",\"to\":" + jsonText(tic.to) + ",\"file\":" + jsonText(tic.file) +
        ",\"long_file\":" + jsonText(tic.longFile) + ",\"size\":" + jsonNumber(tic.size) +
        ",\"crc\":" + text::jsonString(fido::crcText(tic.crc)) +
        ",\"file_here\":" + (check.path.empty() ? "null" : text::jsonString(check.path)) +
        ",\"crc_matches\":" + (found ? (check.crc == tic.crc ? "true" : "false") : "null") +
        ",\"size_matches\":" +
        (found && tic.size ? (*tic.size == check.size ? "true" : "false") : "null") +
        ",\"date\":" + jsonNumber(tic.date) + ",\"description\":" + jsonText(tic.description) +
        ",\"long_description\":" + jsonArray(tic.longDescription) + ",\"created\":" +
        jsonText(tic.created) + ",\"path\":" + pathLines + ",\"seen_by\":" + jsonArray(tic.seenBy) +
        ",\"password_set\":" + (tic.password.empty() ? "false" : "true") +
        ",\"unknown\":" + unknown + ",\"missing\":" + jsonArray(reading.missing) +
        ",\"malformed\":" + jsonArray(reading.malformed) + "}");
}

bool readTicText(const std::string& path, std::string& text, std::string& problem) {
    platform::File file(path, platform::FileMode::ReadBinary);
    if (!file.isOpen()) {
        problem = readProblem(path, false, file.failure(), kTicFile);
        return false;
    }
    // The one extra byte reveals a file that is too large without asking for its size: 65536 bytes
    // are accepted, while a count of 65537 is refused.
    std::vector<char> bytes(kMostTicBytes + 1);
    const std::size_t count = file.read(bytes.data(), bytes.size());
    if (file.failed()) {
        // Passing true for opened selects the read error text, whatever the failure was.
        problem = readProblem(path, true, file.failure(), kTicFile);
        return false;
    }
    if (count > kMostTicBytes) {
        problem = "not a TIC file: larger than " + std::to_string(kMostTicBytes) + " bytes";
        return false;
    }
    // The count is given explicitly, so NUL bytes in the file do not end the text early.
    text.assign(bytes.data(), count);
    return true;
}

} // namespace

std::string showTic(const std::string& path, bool json, const std::string& filePath) {
    std::string text;
    std::string problem;
    if (!readTicText(path, text, problem))
        return problem;
    const fido::TicReading reading = fido::readTic(text);
    const FileCheck check = checkFile(path, reading.tic, filePath);
    if (json)
        showAsJson(path, reading, check);
    else
        showForAPerson(path, reading, check);
    if (!reading.damaged())
        return "";
    std::string damage = "damaged TIC:";
    if (!reading.missing.empty())
        damage += " lacks " + joined(reading.missing);
    // The separator depends on what stands before it: a space directly after the colon, "; " after
    // a list of missing keywords.
    if (!reading.malformed.empty())
        damage += (reading.missing.empty() ? " " : "; ") + std::string("cannot read its ") +
                  joined(reading.malformed);
    return damage;
}

} // namespace msgview
