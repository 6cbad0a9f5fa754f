/*
 * Takes the bytes of a stored message apart at fixed offsets, and builds the text area a test
 * expects to find in it. parseStoredMessage checks the length first, then cuts strings and words
 * out through one FieldReader. What follows the header becomes the text area.
 */
#include "stored_message.h"

#include "fido/stored_layout.h"
#include "fido/version.h"

namespace {

struct FieldReader {
    const std::string& bytes;
    bool zeroFilled = true;

    std::string text(std::size_t offset, std::size_t width) {
        const std::string field = bytes.substr(offset, width);
        const std::size_t end = field.find('\0');
        if (end == std::string::npos) {
            zeroFilled = false;
            return field;
        }
        // "Sysop", a NUL and an "x" still give "Sysop", but clear the flag.
        if (field.find_first_not_of('\0', end) != std::string::npos)
            zeroFilled = false;
        return field.substr(0, end);
    }

    std::uint16_t word(std::size_t offset) const {
        // Low byte first: 0x11 0x03 gives 0x0311. The unsigned casts keep bytes from 0x80 up from
        // sign-extending over the high half.
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                          static_cast<unsigned char>(bytes[offset + 1]) << 8);
    }
};

} // namespace

bool parseStoredMessage(const std::string& bytes, StoredMessage& message) {
    if (bytes.size() < fido::stored::kHeaderSize)
        return false;
    FieldReader reader{bytes};
    message.fromUserName = reader.text(0, 36);
    message.toUserName = reader.text(36, 36);
    message.subject = reader.text(72, 72);
    message.dateTime = reader.text(144, 20);
    // Read after the last text() call, since one bad field clears it for good.
    message.fieldsZeroFilled = reader.zeroFilled;
    message.timesRead = reader.word(164);
    message.destNode = reader.word(166);
    message.origNode = reader.word(168);
    message.cost = reader.word(170);
    message.origNet = reader.word(172);
    message.destNet = reader.word(174);
    message.destZone = reader.word(176);
    message.origZone = reader.word(178);
    message.destPoint = reader.word(180);
    message.origPoint = reader.word(182);
    message.replyTo = reader.word(184);
    message.attribute = reader.word(186);
    message.nextReply = reader.word(188);
    const std::string rest = bytes.substr(fido::stored::kHeaderSize);
    // The first NUL must also be the last byte, so an earlier one fails this as surely as none.
    message.endsInOneNul = !rest.empty() && rest.find('\0') == rest.size() - 1;
    message.textArea = rest.substr(0, rest.empty() ? 0 : rest.size() - 1);
    return true;
}

std::string expectedTextArea(const std::string& intlValue, const std::string& body) {
    return "\x01INTL " + intlValue + "\r\n\x01PID " + std::string(fido::kProgramName) + "\r\n" +
           body;
}
