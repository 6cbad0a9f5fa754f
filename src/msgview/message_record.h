// One message as talven-msg shows it: everything the views print, copied out of the toolkit's
// message object, so that the views need nothing but this plain record.
#pragma once

#include "msgview/addresses.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace msgview {

struct Party {
    std::string name;
    ShownAddress address;
};

// A path from the subject of a file-attach message, and whether a file stands there on this
// host, where a mailer beside talven would look for it.
struct AttachedFile {
    std::string path;
    bool foundHere = false;
};

struct MessageRecord {
    std::string file;                   // the path as the user gave it
    std::optional<int> number;          // 1 for the first message of a packet; none when stored
    std::optional<std::int64_t> offset; // where the message starts in its packet
    Party from;
    Party to;
    std::string subject;
    std::string area; // the echo an echomail message is posted into (its AREA line); empty: netmail
    std::string date; // the date text as the message carries it
    std::uint16_t attribute = 0;
    std::uint16_t cost = 0;
    // A packed message does not carry these three.
    std::optional<std::uint16_t> timesRead;
    std::optional<std::uint16_t> replyTo;
    std::optional<std::uint16_t> nextReply;
    std::optional<std::string> text;    // none when it could not be read
    std::int64_t textLeftOut = 0;       // bytes of the text past what is shown
    std::vector<AttachedFile> attached; // empty unless the FileAttached bit is set
};

} // namespace msgview
