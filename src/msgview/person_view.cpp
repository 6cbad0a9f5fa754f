/*
 * Prints message records on the console as padded label lines followed by the indented text. The
 * write method fixes the order of the parts, and field lines up the values for the parts above the
 * text. A flag kept between calls decides whether a blank line goes in front of a message.
 * Optional values that a record lacks are left out, while an empty name, subject or date becomes
 * "(none)".
 */
#include "msgview/person_view.h"

#include "msgview/attributes.h"
#include "msgview/kludges.h"
#include "msgview/visible_text.h"
#include "platform/console.h"

namespace msgview {

namespace {

// Labels are padded to this width, so that the values line up.
constexpr std::size_t kLabelWidth = 12;
// Parentheses matter here: braces would make a string of two characters, the one with code 4 and a
// space.
const std::string kTextIndent(4, ' ');

std::string orNone(const std::string& value) {
    return value.empty() ? "(none)" : value;
}

std::string attributeLine(std::uint16_t attribute) {
    std::string line = attributeHex(attribute);
    if (attribute == 0)
        return line + " (none)";
    for (const std::string& name : attributeNames(attribute))
        line += ' ' + name;
    return line;
}

// A kludge line as "@KEY value", any other line as it is; both made visible.
std::string shownLine(const std::string& line) {
    // The first character is replaced by '@' before visibleText could spell it out in caret form.
    if (isKludgeLine(line))
        return '@' + visibleText(line.substr(1));
    return visibleText(line);
}

} // namespace

void PersonView::write(const MessageRecord& message) {
    if (!first_)
        platform::consoleEndLine();
    first_ = false;
    heading(message);
    party("From:", message.from);
    party("To:", message.to);
    field("Subject:", visibleText(orNone(message.subject)));
    if (!message.area.empty())
        field("Area:", visibleText(message.area) + " (echomail)");
    field("Date:", visibleText(orNone(message.date)));
    field("Attributes:", attributeLine(message.attribute));
    // This tests for presence, not for zero: a stored message read 0 times still gets its line, a
    // packed one has no count.
    if (message.timesRead)
        field("Times read:", std::to_string(*message.timesRead));
    field("Cost:", std::to_string(message.cost));
    if (message.replyTo)
        field("Reply to:", std::to_string(*message.replyTo));
    if (message.nextReply)
        field("Next reply:", std::to_string(*message.nextReply));
    attachedFiles(message);
    text(message);
    platform::consoleFlush();
}

// The resize pads but also cuts, so a label may have at most 11 characters to keep a space before
// its value: "Attributes:" just fits, "To:" gets nine spaces.
void PersonView::field(const char* label, const std::string& value) {
    std::string padded(label);
    padded.resize(kLabelWidth, ' ');
    platform::consoleWrite(padded + value + '\n');
}

void PersonView::heading(const MessageRecord& message) {
    // recordFromPacked sets the number and recordFromStored does not, so its absence marks a
    // stored message file.
    if (!message.number) {
        field("File:", visibleText(message.file));
        return;
    }
    field("Packet:", visibleText(message.file) + ", message " + std::to_string(*message.number) +
                         " at offset " + std::to_string(message.offset.value_or(0)));
}

void PersonView::party(const char* label, const Party& party) {
    std::string value = visibleText(orNone(party.name)) + ", " + addressText(party.address.address);
    if (!party.address.note.empty())
        value += " (" + party.address.note + ")";
    field(label, value);
}

void PersonView::attachedFiles(const MessageRecord& message) {
    const char* label = "Attached:";
    for (const AttachedFile& file : message.attached) {
        field(label, visibleText(file.path) + (file.foundHere ? "" : " (not found here)"));
        // Further files get an empty label, which field pads so that the paths stay in one column.
        label = "";
    }
}

void PersonView::text(const MessageRecord& message) {
    // A text that is absent is told apart from one that is there but has no lines.
    if (!message.text) {
        field("Text:", "(not read)");
        return;
    }
    const std::vector<std::string> lines = splitLines(*message.text);
    if (lines.empty()) {
        field("Text:", "(empty)");
        return;
    }
    std::string shown = "Text:\n";
    for (const std::string& line : lines)
        shown += (line.empty() ? "" : kTextIndent + shownLine(line)) + '\n';
    if (message.textLeftOut > 0)
        shown += kTextIndent + "[cut here: " + std::to_string(message.textLeftOut) +
                 " more bytes of text left out]\n";
    platform::consoleWrite(shown);
}

} // namespace msgview
