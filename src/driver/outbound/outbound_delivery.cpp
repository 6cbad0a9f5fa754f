#include "driver/outbound/outbound_delivery.h"

#include "fido/attributes.h"

namespace driver {

namespace {

// What a packed message carries of the attribute: Private, Crash, FileAttached, Hold,
// FileRequest and the receipt bits. Local, KillSent and Sent belong to the sending system.
constexpr std::uint16_t kPackedAttributes =
    fido::attribute::kPrivate | fido::attribute::kCrash | fido::attribute::kFileAttached |
    fido::attribute::kHoldForPickup | fido::attribute::kFileRequest |
    fido::attribute::kReturnReceiptRequest | fido::attribute::kIsReturnReceipt |
    fido::attribute::kAuditRequest;

} // namespace

OutboundDelivery::OutboundDelivery(FidoMessage& message, const RunSettings& settings,
                                   StoredFiles& files, Warnings& warnings)
    : message_(message), destinations_(settings.destinations),
      setup_(outboundSetup(message, settings)), scanHostDirectory_(settings.fileHostDirectory),
      nodes_(setup_, files, warnings) {
    // In the outbound an address without a zone is in the outbound's zone, and the message's
    // kludges say so to the far side.
    message_.setOrigin(setup_.origin);
    // The stored copy is the sysop's record of what went out; no tosser may send it again.
    message_.setAttribute(message_.getAttribute() | fido::attribute::kSent);
}

// The message as the far side gets it: kludge lines and body as the stored message has them,
// the subject without directories.
std::string OutboundDelivery::packedMessage(const std::string& subject) const {
    FidoMessage packed(message_);
    packed.setSubject(subject.c_str());
    packed.setAttribute(message_.getAttribute() & kPackedAttributes);
    const std::string text = std::string(message_.getIntlLine()) + message_.getFmptLine() +
                             message_.getToptLine() + message_.getPidLine() +
                             (message_.getText() ? message_.getText() : "");
    packed.setText(text.c_str());
    return packed.packedBytes();
}

Status OutboundDelivery::take(const FileBatch& batch) {
    message_.setSubject(batch.subject().c_str());
    message_.setText(batch.text().c_str());
    std::string subject;
    std::string flowLines;
    for (const platform::DirectoryEntry& file : batch.files()) {
        subject += file.name + ' ';
        flowLines += scanHostDirectory_ + file.name + "\r\n";
    }
    for (const Destination& destination : destinations_) {
        std::size_t place = 0;
        if (Status status = nodes_.address(message_, destination, place); status.isFatal())
            return status;
        if (place == shares_.size())
            shares_.emplace_back();
        Share& share = shares_[place];
        const std::string packed = packedMessage(subject);
        share.packedMessages += packed;
        share.flowLines += flowLines;
        waitingBytes_ += packed.size() + flowLines.size();
        if (nodes_.keepStoredCopy(place, message_))
            waitingBytes_ += packed.size();
    }
    return Status::ok();
}

// Nothing is written for a node before the busy flags of all are held and its packet is found
// sound.
Status OutboundDelivery::commit() {
    std::vector<Share> shares = std::move(shares_);
    shares_.clear();
    waitingBytes_ = 0;
    return nodes_.commit([&](std::size_t place, OutboundNode& node) {
        return node.add(shares[place].packedMessages, shares[place].flowLines);
    });
}

} // namespace driver
