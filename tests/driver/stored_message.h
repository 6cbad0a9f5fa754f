// A stored message file taken apart by the offsets of its 190-byte header, so that tests can
// check every field of what talven wrote.
#pragma once

#include <cstdint>
#include <string>

struct StoredMessage {
    std::string fromUserName;
    std::string toUserName;
    std::string subject;
    std::string dateTime;
    std::uint16_t timesRead = 0;
    std::uint16_t destNode = 0;
    std::uint16_t origNode = 0;
    std::uint16_t cost = 0;
    std::uint16_t origNet = 0;
    std::uint16_t destNet = 0;
    std::uint16_t destZone = 0;
    std::uint16_t origZone = 0;
    std::uint16_t destPoint = 0;
    std::uint16_t origPoint = 0;
    std::uint16_t replyTo = 0;
    std::uint16_t attribute = 0;
    std::uint16_t nextReply = 0;
    // Everything after the header but the final NUL: kludge lines, then the body.
    std::string textArea;
    // The file ends in one NUL byte, and holds no other.
    bool endsInOneNul = false;
    // Every byte behind the string of each text field is zero.
    bool fieldsZeroFilled = false;
};

// False when `bytes` is shorter than the header.
bool parseStoredMessage(const std::string& bytes, StoredMessage& message);

// The text area that talven writes for a node destination (no TOPT line) from a node origin.
std::string expectedTextArea(const std::string& intlValue, const std::string& body);
