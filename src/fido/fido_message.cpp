/*
 * Keeps a message's header fields, text and file name, and supplies the steps shared by the file
 * operations. Text and file name are owned heap copies, null when there is none or memory ran out.
 * A file operation goes through takeFileName and then opens its file; a packet read that goes on
 * in the file still open from the last one skips both. Failures are left in `error`, where a later
 * one replaces an earlier one until getError takes the code.
 */
#include "fido/fido_message.h"

#include "text/text_copy.h"

#include <new>

namespace fido {

FidoMessage::FidoMessage() = default;

FidoMessage::FidoMessage(const char* fileName) : fileName_(text::copyText(fileName)) {
    if (fileName != nullptr && !fileName_)
        error = fido::kFileNameNotCopied;
}

// The initializers copy what assignment leaves alone, and the assignment brings the header and
// text. The open packet file is not shared, so the copy's first readPacked opens its own.
FidoMessage::FidoMessage(const FidoMessage& other)
    : intlLine_(other.intlLine_), toptLine_(other.toptLine_), fmptLine_(other.fmptLine_),
      pidLine_(other.pidLine_), packetOffset_(other.packetOffset_),
      fileName_(text::copyText(other.fileName_.get())) {
    *this = other;
    // Tested after the assignment, so if both copies fail, the file name's code replaces the
    // text's.
    if (other.fileName_ && !fileName_)
        error = fido::kFileNameNotCopied;
}

FidoMessage::~FidoMessage() = default;

FidoMessage& FidoMessage::operator=(const FidoMessage& other) {
    if (this == &other)
        return *this;
    fromUserName_ = other.fromUserName_;
    toUserName_ = other.toUserName_;
    subject_ = other.subject_;
    dateTime_ = other.dateTime_;
    timesRead_ = other.timesRead_;
    destNode_ = other.destNode_;
    origNode_ = other.origNode_;
    cost_ = other.cost_;
    origNet_ = other.origNet_;
    destNet_ = other.destNet_;
    destZone_ = other.destZone_;
    origZone_ = other.origZone_;
    destPoint_ = other.destPoint_;
    origPoint_ = other.origPoint_;
    replyTo_ = other.replyTo_;
    attribute_ = other.attribute_;
    nextReply_ = other.nextReply_;
    textLimit_ = other.textLimit_;
    textLeftOut_ = other.textLeftOut_;
    // Sets `error` only on failure, so a code already held by the target survives a good copy.
    setText(other.text_.get());
    return *this;
}

void FidoMessage::setOrigin(const FidoAddress& origin) {
    origZone_ = origin.getZone();
    origNet_ = origin.getNet();
    origNode_ = origin.getNode();
    origPoint_ = origin.getPoint();
}

void FidoMessage::setDestination(const FidoAddress& destination) {
    destZone_ = destination.getZone();
    destNet_ = destination.getNet();
    destNode_ = destination.getNode();
    destPoint_ = destination.getPoint();
}

void FidoMessage::setText(const char* text) {
    // Copied before the old text goes, which may be the argument itself.
    text_ = text::copyText(text);
    if (text != nullptr && !text_)
        error = fido::kNoMemoryForText;
}

void FidoMessage::setFileName(const char* fileName) {
    // While the packet file is open, readsOnInPacket compares paths with fileName_ by strcmp, so
    // the file must be closed before the name can change or become null.
    endPacketReading();
    fileName_ = text::copyText(fileName);
}

std::int16_t FidoMessage::getError() {
    const std::int16_t code = error;
    error = fido::kNoError;
    return code;
}

// The platform layer builds path strings while it opens; without memory for them the open
// fails like any other, and no exception leaves the toolkit.
bool FidoMessage::openFile(platform::File& file, platform::FileMode mode) {
    try {
        if (file.open(fileName_.get(), mode))
            return true;
    } catch (const std::bad_alloc&) {
    }
    error = fido::kCannotOpen;
    return false;
}

// packetOffset_ stays, so the next readPacked opens the file again and seeks to the same message.
void FidoMessage::endPacketReading() {
    packetReading_.file.close();
    packetReading_.nextOffset = -1;
}

bool FidoMessage::takeFileName(const char* path) {
    // A null path never reaches setFileName, so the packet file has to be let go here too.
    endPacketReading();
    if (path != nullptr)
        setFileName(path);
    // Catches both a null path with no name held and a path whose copy failed.
    if (!fileName_) {
        error = fido::kCannotOpen;
        return false;
    }
    return true;
}

void FidoMessage::clearHeader() {
    fromUserName_.clear();
    toUserName_.clear();
    subject_.clear();
    dateTime_.clear();
    timesRead_ = cost_ = replyTo_ = attribute_ = nextReply_ = 0;
    destNode_ = origNode_ = origNet_ = destNet_ = 0;
    destZone_ = origZone_ = destPoint_ = origPoint_ = 0;
}

} // namespace fido
