/*
 * Lists the log's folder and tests each sorted name in two halves: the front must equal the log's
 * name in either case, and the rest must read as a rotation suffix. The first match is returned.
 */
#include "driver/check/rotated_log.h"

#include "platform/host_fs.h"
#include "text/ascii.h"

#include <algorithm>
#include <vector>

namespace driver {

namespace {

bool isDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What follows the log's own name in a rotated copy's: ".1", "-20261231", each optionally
// compressed.
bool isRotationSuffix(std::string suffix) {
    if (suffix.size() < 2 || (suffix[0] != '.' && suffix[0] != '-'))
        return false;
    suffix = text::lowerAscii(suffix.substr(1));
    // ".2.GZ" has become "2.gz" here, loses ".gz" and leaves "2", which passes as digits. One
    // extension at most is cut, and never the whole text, so something is left to test.
    for (const char* compressed : {".gz", ".xz", ".bz2", ".zst", ".z"}) {
        const std::string extension = compressed;
        if (suffix.size() > extension.size() &&
            suffix.compare(suffix.size() - extension.size(), extension.size(), extension) == 0) {
            suffix.resize(suffix.size() - extension.size());
            break;
        }
    }
    return isDigits(suffix);
}

} // namespace

std::optional<std::string> rotatedLogCopy(const std::string& logHostPath) {
    const std::string directory = platform::hostDirectoryOf(logHostPath);
    const std::string logName = platform::hostNameOf(logHostPath);
    std::vector<std::string> names;
    if (logName.empty() || !platform::listDirectory(directory.empty() ? "." : directory, names))
        return std::nullopt;
    // Sorting makes the answer independent of the listing's order; sent.log-20261231 comes before
    // sent.log.1, as '-' sorts before '.'.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.size() > logName.size() &&
            text::equalsIgnoringAsciiCase(name.substr(0, logName.size()), logName) &&
            isRotationSuffix(name.substr(logName.size())))
            return name;
    }
    return std::nullopt;
}

} // namespace driver
