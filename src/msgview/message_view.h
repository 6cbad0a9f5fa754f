// The view for a person: one labelled field a line, then the text with its kludge lines
// shown as "@KEY value"; messages are parted by a blank line.
#pragma once

#include "msgview/message_writer.h"

#include <ostream>
#include <string>

namespace msgview {

// `bytes` with every control character spelled in caret form (0x01 as "^A", DEL as "^?"),
// so that a message cannot move the cursor or change the terminal. Tabs and bytes from
// 0x80 up are kept as they are.
std::string visibleText(const std::string& bytes);

class PersonView : public MessageWriter {
  public:
    explicit PersonView(std::ostream& out) : out_(out) {}
    void write(const MessageRecord& message) override;

  private:
    void field(const char* label, const std::string& value);
    void heading(const MessageRecord& message);
    void party(const char* label, const Party& party);
    void attachedFiles(const MessageRecord& message);
    void text(const MessageRecord& message);

    std::ostream& out_;
    bool first_ = true;
};

} // namespace msgview
