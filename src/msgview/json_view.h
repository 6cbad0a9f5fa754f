// The view for scripts: one JSON object a message, one message a line (JSON Lines).
//
// Names, subjects and texts are bytes of some 8-bit character set (code page 437, as often as
// not), so they are not decoded. Every byte from 0x80 up is written as
// \u00XX with the byte's value, that is, read as Latin-1: the output is plain ASCII and thus
// always valid JSON and UTF-8, and a script gets the exact bytes back by encoding a string as
// Latin-1, then decodes them with the character set it knows. Passing well-formed UTF-8
// through instead would make that impossible (a raw 0xC9 and the pair 0xC3 0x89 would both
// read as U+00C9) and would turn code page 437 line drawing into unrelated letters. Quotes,
// backslashes and control characters are escaped too; the kludge mark 0x01 appears as \u0001.
#pragma once

#include "msgview/message_writer.h"

#include <ostream>
#include <string>

namespace msgview {

// `bytes` as a JSON string literal, quotes included.
std::string jsonString(const std::string& bytes);

class JsonView : public MessageWriter {
  public:
    explicit JsonView(std::ostream& out) : out_(out) {}
    void write(const MessageRecord& message) override;

  private:
    std::ostream& out_;
};

} // namespace msgview
