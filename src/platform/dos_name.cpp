#include "platform/dos_name.h"

#include "text/ascii.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kExtensionWidth = 3;

// The bytes a DOS name may hold: no blank, no control character, none of DOS's separators
// and wildcards. Bytes above 127 are code page characters, which DOS allows in names.
constexpr std::array<bool, 256> dosNameBytes() {
    std::array<bool, 256> allowed{};
    for (unsigned byte = 0x21; byte < 0x7F; ++byte)
        allowed[byte] = true;
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
        allowed[byte] = true;
    for (const char c : "\"*+,./:;<=>?[\\]|")
        allowed[static_cast<unsigned char>(c)] = false;
    return allowed;
}

constexpr std::array<bool, 256> kDosNameBytes = dosNameBytes();

bool isDosNameChar(char c) {
    return kDosNameBytes[static_cast<unsigned char>(c)];
}

// The `length` bytes at `field` as one field of an 8.3 name.
bool isDosField(const char* field, std::size_t length, std::size_t width) {
    if (length == 0 || length > width)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (!isDosNameChar(field[i]))
            return false;
    }
    return true;
}

// The 11 characters of a name or a pattern as a directory entry holds them: name field then
// extension field, upper case, blank-padded.
using EntryTemplate = std::array<char, kNameWidth + kExtensionWidth>;

// One field of a find-first template, into `field`: up to `width` characters of the `length`
// bytes at `text` up to the first '.', '*' turned into '?' up to the width.
void templateField(const char* text, std::size_t length, std::size_t width, char* field) {
    std::size_t filled = 0;
    for (std::size_t i = 0; i < length && filled < width; ++i) {
        if (text[i] == '.')
            break;
        if (text[i] == '*') {
            std::fill(field + filled, field + width, '?');
            return;
        }
        field[filled++] = text::upperAscii(text[i]);
    }
    std::fill(field + filled, field + width, ' ');
}

// The template of `text`, a pattern or a valid 8.3 name (which holds no '*'). With no '.',
// the extension field is blank, so `*` only matches names without an extension.
EntryTemplate entryTemplate(const std::string& text) {
    EntryTemplate entry;
    const std::size_t dot = text.find('.');
    templateField(text.data(), text.size(), kNameWidth, entry.data());
    const std::size_t extension = dot == std::string::npos ? text.size() : dot + 1;
    templateField(text.data() + extension, text.size() - extension, kExtensionWidth,
                  entry.data() + kNameWidth);
    return entry;
}

// Glob match from the given positions; '*' retries at each later position of the name.
bool globMatches(const char* pattern, const char* name) {
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern != '\0' &&
                   (*pattern == '?' || text::upperAscii(*pattern) == text::upperAscii(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern != nullptr) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

} // namespace

bool isSendableName(const std::string& name) {
    if (name.empty() || name.size() > kLongestLongName || name[0] == '.')
        return false;
    for (const char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '\\')
            return false;
    }
    return true;
}

bool matchesLongPattern(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*")
        return true;
    return globMatches(pattern.c_str(), name.c_str());
}

bool isDosName(const std::string& name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos)
        return isDosField(name.data(), name.size(), kNameWidth);
    return isDosField(name.data(), dot, kNameWidth) &&
           isDosField(name.data() + dot + 1, name.size() - dot - 1, kExtensionWidth);
}

bool matchesDosPattern(const std::string& pattern, const std::string& name) {
    return isDosName(name) && DosPattern(pattern).matchesDosName(name);
}

DosPattern::DosPattern(const std::string& pattern) : wanted_(entryTemplate(pattern)) {}

bool DosPattern::matchesDosName(const std::string& name) const {
    const EntryTemplate have = entryTemplate(name);
    for (std::size_t i = 0; i < wanted_.size(); ++i) {
        if (wanted_[i] != '?' && wanted_[i] != have[i])
            return false;
    }
    return true;
}

} // namespace platform
