#include "platform/dos_name.h"

#include "text/ascii.h"

#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kExtensionWidth = 3;

bool isDosNameChar(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Bytes above 127 are code page characters, which DOS allows in names.
    return byte > 0x20 && std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr && byte != 0x7F;
}

bool isDosField(const std::string& field, std::size_t width) {
    if (field.empty() || field.size() > width)
        return false;
    for (const char c : field) {
        if (!isDosNameChar(c))
            return false;
    }
    return true;
}

// One field of a find-first template: up to `width` characters of `text` up to its first '.'
// (or its end), '*' turned into '?' up to the width, blank-padded as in a directory entry.
std::string templateField(const std::string& text, std::size_t width) {
    std::string field;
    for (const char c : text) {
        if (c == '.' || field.size() == width)
            break;
        if (c == '*') {
            field.resize(width, '?');
            break;
        }
        field += text::upperAscii(c);
    }
    field.resize(width, ' ');
    return field;
}

// The 11 characters of `pattern` as DOS compares them: name field then extension field.
// With no '.', the extension field is blank, so `*` only matches names without an extension.
std::string patternTemplate(const std::string& pattern) {
    const std::size_t dot = pattern.find('.');
    const std::string extension = dot == std::string::npos ? "" : pattern.substr(dot + 1);
    return templateField(pattern, kNameWidth) + templateField(extension, kExtensionWidth);
}

// The 11 characters of a valid 8.3 name as its directory entry holds them.
std::string nameTemplate(const std::string& name) {
    const std::size_t dot = name.find('.');
    std::string base = text::upperAscii(name.substr(0, dot));
    std::string extension = dot == std::string::npos ? "" : text::upperAscii(name.substr(dot + 1));
    base.resize(kNameWidth, ' ');
    extension.resize(kExtensionWidth, ' ');
    return base + extension;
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
        return isDosField(name, kNameWidth);
    return isDosField(name.substr(0, dot), kNameWidth) &&
           isDosField(name.substr(dot + 1), kExtensionWidth);
}

bool matchesDosPattern(const std::string& pattern, const std::string& name) {
    if (!isDosName(name))
        return false;
    const std::string wanted = patternTemplate(pattern);
    const std::string have = nameTemplate(name);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] != '?' && wanted[i] != have[i])
            return false;
    }
    return true;
}

} // namespace platform
