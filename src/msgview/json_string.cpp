/*
 * Turns raw bytes into one ASCII JSON string literal, giving quotes, backslashes, LF, CR and tab
 * their short escapes and the other bytes outside 0x20 to 0x7e a numeric one.
 */
#include "msgview/json_string.h"

#include <cstdio>

namespace msgview {

namespace {

void appendUnicodeEscape(std::string& out, unsigned char byte) {
    // Backslash, u, four digits and the NUL take 7 of the 8 bytes.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(byte));
    out += buffer;
}

} // namespace

std::string jsonString(const std::string& bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        // Unsigned, so that 0xC9 counts as 201 even where char is signed.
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
            if (byte < 0x20 || byte >= 0x7f)
                appendUnicodeEscape(out, byte);
            else
                out += c;
        }
    }
    return out + '"';
}

} // namespace msgview
