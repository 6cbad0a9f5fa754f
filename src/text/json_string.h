// Bytes as a JSON string, for the reports and views for scripts (talven --check --json,
// talven-msg --json).
//
// Names, subjects and texts are bytes of some 8-bit character set (code page 437, as often as
// not), so they are not decoded. Every byte from 0x80 up is written as \u00XX with the byte's
// value, that is, read as Latin-1: the output is plain ASCII and thus always valid JSON and
// UTF-8, and a script gets the exact bytes back by encoding a string as Latin-1, then decodes
// them with the character set it knows. Passing well-formed UTF-8 through instead would make
// that impossible (a raw 0xC9 and the pair 0xC3 0x89 would both read as U+00C9) and would turn
// code page 437 line drawing into unrelated letters. A quote, a backslash, a line feed, a
// carriage return and a tab get JSON's two-character escapes; every other control byte and
// DEL is \u00XX too (the kludge mark 0x01 appears as \u0001).
#pragma once

#include <string>

namespace text {

// `bytes` as a JSON string literal, quotes included.
inline std::string jsonString(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    out.reserve(bytes.size() + 2);
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte >= 0x7f) {
                out += "\\u00";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

} // namespace text
