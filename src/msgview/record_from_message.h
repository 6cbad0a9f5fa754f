// Copies what the views show out of the toolkit's message object, and looks up the files that
// a file-attach message names.
#pragma once

#include "fido/fido_message.h"
#include "msgview/message_record.h"

#include <string>

namespace msgview {

// A message read from a stored message file, whose header has every field.
MessageRecord recordFromStored(const FidoMessage& message, const std::string& file);

// Message `number` (from 1) of a packet, which started at `offset`. Zones and points come
// from the kludge lines; times read and the reply links are not in a packed message.
MessageRecord recordFromPacked(const FidoMessage& message, const std::string& file, int number,
                               std::int64_t offset);

} // namespace msgview
