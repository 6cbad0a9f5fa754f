/*
 * Builds the record that the views show from a message the toolkit has read. Both entry points
 * start with commonFields, then add what their form has: read count and reply links for a stored
 * message, number and offset for a packed one. The addresses come last, because they are worked
 * out with the kludge lines of the text that commonFields has copied.
 */
#include "msgview/record_from_message.h"

#include "fido/echomail.h"
#include "msgview/attached_files.h"

namespace msgview {

namespace {

// The fields that both forms carry.
MessageRecord commonFields(const FidoMessage& message, const std::string& file) {
    MessageRecord record;
    record.file = file;
    record.from.name = message.getFromName();
    record.to.name = message.getToName();
    record.subject = message.getSubject();
    record.date = message.getDateText();
    record.attribute = message.getAttribute();
    record.cost = message.getCost();
    // A null text leaves the optional unset, which the views tell apart from an empty text;
    // building a string from null would be undefined. This happens when a header is shown although
    // memory for the text ran out.
    if (message.getText() != nullptr)
        record.text = std::string(message.getText());
    if (record.text)
        record.area = fido::echomailArea(*record.text);
    record.textLeftOut = message.getTextLeftOut();
    // Works from the attribute and subject already in the record, so it must follow their
    // assignment.
    record.attached = attachedFiles(record.attribute, record.subject);
    return record;
}

Address addressOf(const FidoAddress& address) {
    return Address{true, address.getZone(), address.getNet(), address.getNode(),
                   address.getPoint()};
}

// A record without text yields no kludges, so its addresses rest on the header fields alone.
std::vector<Kludge> kludgesOfRecord(const MessageRecord& record) {
    return record.text ? kludgesOf(*record.text) : std::vector<Kludge>();
}

} // namespace

MessageRecord recordFromStored(const FidoMessage& message, const std::string& file) {
    MessageRecord record = commonFields(message, file);
    record.timesRead = message.getTimesRead();
    record.replyTo = message.getReplyTo();
    record.nextReply = message.getNextReply();
    const ShownAddresses shown =
        storedAddresses(addressOf(message.getOrigin()), addressOf(message.getDestination()),
                        kludgesOfRecord(record));
    record.from.address = shown.origin;
    record.to.address = shown.destination;
    return record;
}

MessageRecord recordFromPacked(const FidoMessage& message, const std::string& file, int number,
                               std::int64_t offset) {
    MessageRecord record = commonFields(message, file);
    record.number = number;
    record.offset = offset;
    // Only net and node are passed from the header; zone and point have to come from the kludges.
    const ShownAddresses shown =
        packedAddresses(message.getOrigNet(), message.getOrigNode(), message.getDestNet(),
                        message.getDestNode(), kludgesOfRecord(record));
    record.from.address = shown.origin;
    record.to.address = shown.destination;
    return record;
}

} // namespace msgview
