// The 190-byte header of a stored message file, moved field by field between the message and
// a byte image of the header.
#include "fido/fido_message.h"
#include "fido/little_endian.h"
#include "fido/stored_layout.h"

namespace fido {

namespace layout = stored;

// Fills all 190 bytes: four text fields take the first 164, thirteen words of 2 bytes the rest,
// with no gap between them. writeStoredTo passes an array it has not initialised and writes the
// whole of it, so a field left out here would put stray memory into the file.
void FidoMessage::encodeStoredHeader(unsigned char* header) const {
    fromUserName_.copyField(header + layout::kFromUserName);
    toUserName_.copyField(header + layout::kToUserName);
    subject_.copyField(header + layout::kSubject);
    dateTime_.copyField(header + layout::kDateTime);
    storeWord(header + layout::kTimesRead, timesRead_);
    storeWord(header + layout::kDestNode, wordOf(destNode_));
    storeWord(header + layout::kOrigNode, wordOf(origNode_));
    storeWord(header + layout::kCost, cost_);
    // The order turns round for the nets: origin stands before destination, while nodes, zones and
    // points have the destination first.
    storeWord(header + layout::kOrigNet, wordOf(origNet_));
    storeWord(header + layout::kDestNet, wordOf(destNet_));
    storeWord(header + layout::kDestZone, wordOf(destZone_));
    storeWord(header + layout::kOrigZone, wordOf(origZone_));
    storeWord(header + layout::kDestPoint, wordOf(destPoint_));
    storeWord(header + layout::kOrigPoint, wordOf(origPoint_));
    storeWord(header + layout::kReplyTo, replyTo_);
    storeWord(header + layout::kAttribute, attribute_);
    storeWord(header + layout::kNextReply, nextReply_);
}

// Takes the fields that lie wholly within the first `available` bytes; the others keep their
// values, so a cut file still yields what it holds.
void FidoMessage::decodeStoredHeader(const unsigned char* header, std::size_t available) {
    // A field counts only when its last byte was read too. With 170 bytes available the origin
    // node (168 + 2) is taken and the cost (170 + 2) is not. readStored leaves the rest of its
    // array unset, so these tests also keep such bytes out of the message.
    const auto has = [available](std::size_t offset, std::size_t size) {
        return offset + size <= available;
    };
    // Checks no bounds itself, so each use has to stand behind has() for the same offset.
    const auto word = [header](std::size_t offset) { return loadWord(header + offset); };

    if (has(layout::kFromUserName, kNameWidth))
        fromUserName_.assignField(header + layout::kFromUserName);
    if (has(layout::kToUserName, kNameWidth))
        toUserName_.assignField(header + layout::kToUserName);
    if (has(layout::kSubject, kSubjectWidth))
        subject_.assignField(header + layout::kSubject);
    if (has(layout::kDateTime, kDateWidth))
        dateTime_.assignField(header + layout::kDateTime);
    if (has(layout::kTimesRead, 2))
        timesRead_ = word(layout::kTimesRead);
    // Address numbers go through signedOf here as they go through wordOf when written; counts,
    // cost and attribute are taken as plain words.
    if (has(layout::kDestNode, 2))
        destNode_ = signedOf(word(layout::kDestNode));
    if (has(layout::kOrigNode, 2))
        origNode_ = signedOf(word(layout::kOrigNode));
    if (has(layout::kCost, 2))
        cost_ = word(layout::kCost);
    if (has(layout::kOrigNet, 2))
        origNet_ = signedOf(word(layout::kOrigNet));
    if (has(layout::kDestNet, 2))
        destNet_ = signedOf(word(layout::kDestNet));
    if (has(layout::kDestZone, 2))
        destZone_ = signedOf(word(layout::kDestZone));
    if (has(layout::kOrigZone, 2))
        origZone_ = signedOf(word(layout::kOrigZone));
    if (has(layout::kDestPoint, 2))
        destPoint_ = signedOf(word(layout::kDestPoint));
    if (has(layout::kOrigPoint, 2))
        origPoint_ = signedOf(word(layout::kOrigPoint));
    if (has(layout::kReplyTo, 2))
        replyTo_ = word(layout::kReplyTo);
    if (has(layout::kAttribute, 2))
        attribute_ = word(layout::kAttribute);
    // This field ends at byte 190, so only a complete header supplies it.
    if (has(layout::kNextReply, 2))
        nextReply_ = word(layout::kNextReply);
}

} // namespace fido
