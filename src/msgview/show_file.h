// Reads one file the user named and hands its messages to a view.
#pragma once

#include "msgview/attached_files.h"
#include "msgview/message_writer.h"

#include <string>

namespace msgview {

// Shows the stored message file at `path`. Returns why it could not be read, in words, or
// an empty text when it was read in full.
std::string showStoredMessage(const std::string& path, MessageWriter& writer);

// Shows every message of the mail packet at `path`, numbered from 1, up to the zero word that
// closes the packet. A cut or damaged packet shows the messages in front of the damage, and
// the return value says what is wrong; it is empty when the whole packet was read.
// With `flow`, the attached files are looked up through the node's flow file.
std::string showPacket(const std::string& path, MessageWriter& writer,
                       const FlowAttachments* flow = nullptr);

} // namespace msgview
