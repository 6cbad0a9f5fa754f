// Where the messages that talven-msg reads go: one of its two views.
#pragma once

#include "msgview/message_record.h"

namespace msgview {

class MessageWriter {
  public:
    virtual ~MessageWriter() = default;
    virtual void write(const MessageRecord& message) = 0;
};

} // namespace msgview
