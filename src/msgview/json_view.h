// The view for scripts: one JSON object a message, one message a line (JSON Lines), with every
// name, subject and text as its bytes (msgview/json_string.h).
#pragma once

#include "msgview/message_writer.h"

namespace msgview {

class JsonView : public MessageWriter {
  public:
    void write(const MessageRecord& message) override;
};

} // namespace msgview
