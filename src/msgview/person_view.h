// The view for a person: one labelled field a line, then the text with its kludge lines
// shown as "@KEY value"; messages are parted by a blank line. Control characters are spelled
// in caret form ("^A"), so that a message cannot move the cursor or change the terminal.
#pragma once

#include "msgview/message_writer.h"

#include <string>

namespace msgview {

class PersonView : public MessageWriter {
  public:
    void write(const MessageRecord& message) override;

  private:
    void field(const char* label, const std::string& value);
    void heading(const MessageRecord& message);
    void party(const char* label, const Party& party);
    void attachedFiles(const MessageRecord& message);
    void text(const MessageRecord& message);

    bool first_ = true;
};

} // namespace msgview
