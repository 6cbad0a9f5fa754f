/*
 * Copies byte by byte without decoding, so the sequences of UTF-8 text pass through whole.
 */
#include "msgview/visible_text.h"

namespace msgview {

std::string visibleText(const std::string& bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == 0x7f) {
            shown += "^?";
        } else if (byte < 0x20 && c != '\t') {
            shown += '^';
            // ESC, 0x1b, plus 0x40 is 0x5b, shown as "^[".
            shown += static_cast<char>(byte + 0x40);
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace msgview
