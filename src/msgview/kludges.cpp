/*
 * Breaks a message body into lines and reads the marked ones as key and value pairs. The path runs
 * through kludgesOf: splitLines cuts the text, isKludgeLine picks lines and parseKludge takes them
 * apart. Callers then search the result with findKludge.
 */
#include "msgview/kludges.h"

namespace msgview {

namespace {

Kludge parseKludge(const std::string& line) {
    // The search starts past the mark, which isKludgeLine has already found there. In "\1MSGID:
    // 2:250/1" the colon stands at 6, giving a five-letter key and a value from 8.
    const std::size_t keyEnd = line.find_first_of(" :", 1);
    Kludge kludge;
    kludge.key = line.substr(1, keyEnd == std::string::npos ? std::string::npos : keyEnd - 1);
    if (keyEnd == std::string::npos)
        return kludge;
    std::size_t valueStart = keyEnd;
    if (line[valueStart] == ':')
        ++valueStart;
    while (valueStart < line.size() && line[valueStart] == ' ')
        ++valueStart;
    kludge.value = line.substr(valueStart);
    return kludge;
}

} // namespace

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    bool open = false; // whether `current` is a started line, possibly empty
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            open = false;
            // CR LF is one line end, so its LF is skipped; otherwise "a\r\nb" would gain an empty
            // line in the middle.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(current);
    return lines;
}

bool isKludgeLine(const std::string& line) {
    return !line.empty() && line[0] == kKludgeMark;
}

std::vector<Kludge> kludgesOf(const std::string& text) {
    std::vector<Kludge> kludges;
    for (const std::string& line : splitLines(text)) {
        if (isKludgeLine(line))
            kludges.push_back(parseKludge(line));
    }
    return kludges;
}

// The pointer leads into the vector and holds only while that is alive and unchanged. Keys are
// compared exactly, case included.
const std::string* findKludge(const std::vector<Kludge>& kludges, const std::string& key) {
    for (const Kludge& kludge : kludges) {
        if (kludge.key == key)
            return &kludge.value;
    }
    return nullptr;
}

} // namespace msgview
