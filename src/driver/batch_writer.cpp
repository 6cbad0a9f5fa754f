#include "driver/batch_writer.h"

#include "driver/numbering.h"
#include "driver/setting_table.h"
#include "fido/attributes.h"
#include "fido/fido_address.h"
#include "fido/fido_date.h"
#include "fido/fido_message.h"
#include "fido/version.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <tuple>

namespace driver {

namespace {

// An allowance that only feeds the count of waiting bytes; it does not limit a TIC's size.
constexpr std::size_t kTicBytes = 400;

// What a packed message carries of the attribute: Private, Crash, FileAttached, Hold,
// FileRequest and the receipt bits. Local, KillSent and Sent belong to the sending system.
constexpr std::uint16_t kPackedAttributes =
    fido::attribute::kPrivate | fido::attribute::kCrash | fido::attribute::kFileAttached |
    fido::attribute::kHoldForPickup | fido::attribute::kFileRequest |
    fido::attribute::kReturnReceiptRequest | fido::attribute::kIsReturnReceipt |
    fido::attribute::kAuditRequest;

OutboundSetup outboundSetup(const FidoMessage& message, const RunSettings& settings) {
    OutboundSetup setup;
    setup.directory = settings.outboundDirectory;
    setup.zone = settings.outboundZone;
    setup.flavour = flavourOf(settings.priority);
    setup.origin = withZone(message.getOrigin(), settings.outboundZone);
    setup.date = message.getDate();
    setup.password = settings.packetPassword;
    setup.busyWait = settings.lockWait;
    setup.secretTicMode = settings.secretTicMode;
    return setup;
}

} // namespace

FidoMessage messageTemplate(const RunSettings& settings) {
    FidoMessage message;
    message.setFromName(settings.fromUserName.c_str());
    // Asks the message and not the setting, so the fallback covers whatever leaves the kept name
    // empty.
    if (message.getFromName()[0] == '\0')
        message.setFromName(fido::kProgramName);
    message.setDate(FidoDate());
    message.setTimesRead(0);
    message.setOrigin(FidoAddress(settings.fromAddress.c_str()));
    message.setCost(0);
    message.setReplyTo(0);
    message.setAttribute(fido::attribute::kPrivate | fido::attribute::kFileAttached |
                         fido::attribute::kLocal | settings.priority);
    message.setNextReply(0);
    message.makePid(fido::kProgramName);
    return message;
}

Status messageWriteFailed() {
    return Status::fatal(("Error writing message. Check the " + settingKey(Setting::MessageDir) +
                          " entry in the configuration file."));
}

BatchWriter::BatchWriter(FidoMessage& message, const RunSettings& settings, int lastNumber,
                         Warnings& warnings, platform::PathResolver* resolver)
    : message_(message), destinations_(settings.destinations),
      messageDirectory_(settings.messageDirectory), lastNumber_(lastNumber), warnings_(warnings),
      resolver_(resolver) {
    if (settings.outboundDirectory.empty())
        return;
    outbound_ = outboundSetup(message, settings);
    // In the outbound an address without a zone is in the outbound's zone, and the message's
    // kludges say so to the far side.
    message_.setOrigin(outbound_->origin);
    scanHostDirectory_ = settings.fileHostDirectory;
    // The stored copy is the sysop's record of what went out; no tosser may send it again.
    message_.setAttribute(message_.getAttribute() | fido::attribute::kSent);
    if (settings.fileArea.empty())
        return;
    outbound_->packets = false;
    hatchery_.emplace(settings, outbound_->origin, message.getDate().getTime(), warnings);
}

bool BatchWriter::admit(const platform::DirectoryEntry& entry) {
    return !hatchery_ || hatchery_->admit(entry.name, warnings_);
}

Status BatchWriter::write(const FileBatch& batch) {
    message_.setSubject(batch.subject().c_str());
    message_.setText(batch.text().c_str());
    // Built once for all destinations. It stays empty without an outbound and when hatching, since
    // those paths do not use it.
    const OutboundBatch outbound = outbound_ && !hatchery_ ? outboundBatch(batch) : OutboundBatch();
    for (const Destination& destination : destinations_) {
        if (Status status = writeFor(destination, outbound, batch); status.isFatal())
            return status;
    }
    // Only now has every destination got its TICs; forgetting the files inside the loop would
    // leave the later destinations without them.
    if (hatchery_)
        hatchery_->forget(batch.files());
    return Status::ok();
}

BatchWriter::OutboundBatch BatchWriter::outboundBatch(const FileBatch& batch) const {
    OutboundBatch outbound;
    for (const platform::DirectoryEntry& file : batch.files()) {
        outbound.subject += file.name + ' ';
        outbound.flowLines += scanHostDirectory_ + file.name + "\r\n";
    }
    return outbound;
}

// The message as the far side gets it: kludge lines and body as the stored message has them,
// the subject without directories.
std::string BatchWriter::packedMessage(const OutboundBatch& batch) const {
    // Works on a copy, because message_ is still to be stored with its own subject and full
    // attribute. The kludge lines are read from message_, so writeFor must have made them for this
    // destination first.
    FidoMessage packed(message_);
    packed.setSubject(batch.subject.c_str());
    packed.setAttribute(message_.getAttribute() & kPackedAttributes);
    const std::string text = std::string(message_.getIntlLine()) + message_.getFmptLine() +
                             message_.getToptLine() + message_.getPidLine() +
                             (message_.getText() ? message_.getText() : "");
    packed.setText(text.c_str());
    return packed.packedBytes();
}

// The address's error is not looked at: a text that is no proper address still gives the
// numbers it supplies, and the message is written all the same.
Status BatchWriter::writeFor(const Destination& destination, const OutboundBatch& batch,
                             const FileBatch& files) {
    const FidoAddress written(destination.address.c_str());
    const FidoAddress address = outbound_ ? withZone(written, outbound_->zone) : written;
    message_.setDestination(address);
    // The kludge lines are made from the message's addresses, so they follow setDestination; made
    // earlier they would name the previous destination.
    message_.makeIntl();
    message_.makeTopt();
    message_.makeFmpt();
    message_.setToName(destination.userName.c_str());
    // Tested before anything is kept for the destination, so that no share waits in the outbound
    // without the stored copy that belongs to it.
    if (!messageDirectory_.empty() && lastNumber_ >= kLastMessageNumber)
        return messageNumberLimitReached();
    // Hatching has an outbound as well, so it must be tested before the plain outbound case.
    if (hatchery_) {
        keepHatched(address, destination, files);
        return Status::ok();
    }
    if (outbound_) {
        keepForOutbound(address, batch);
        return Status::ok();
    }
    return writeStored();
}

BatchWriter::WaitingNode& BatchWriter::waitingNode(const FidoAddress& address) {
    const std::string key = addressText(address);
    // For a new address the index is the place the node is about to take: with two nodes waiting,
    // the third gets 2. An index stays right when the vector grows, while the reference returned
    // here holds only until the next node is added.
    auto [at, added] = waitingIndex_.emplace(key, waiting_.size());
    if (added)
        waiting_.push_back({address, "", "", {}, {}});
    return waiting_[at->second];
}

void BatchWriter::keepStoredCopy(WaitingNode& node, std::size_t bytes) {
    if (messageDirectory_.empty())
        return;
    // The message is copied because the next destination overwrites message_, and the number is
    // taken now so that it follows the order of the batches.
    node.storedCopies.emplace_back(messageDirectory_ + std::to_string(++lastNumber_) + ".msg",
                                   message_);
    waitingBytes_ += bytes;
}

void BatchWriter::keepForOutbound(const FidoAddress& address, const OutboundBatch& batch) {
    WaitingNode& node = waitingNode(address);
    const std::string packed = packedMessage(batch);
    node.packedMessages += packed;
    node.flowLines += batch.flowLines;
    waitingBytes_ += packed.size() + batch.flowLines.size();
    // The packed size serves as the estimate for the stored copy too, so with MESSAGE_DIR it is
    // counted twice.
    keepStoredCopy(node, packed.size());
}

void BatchWriter::keepHatched(const FidoAddress& address, const Destination& destination,
                              const FileBatch& batch) {
    WaitingNode& node = waitingNode(address);
    for (WaitingTic& tic : hatchery_->ticsFor(batch.files(), destination, address)) {
        // What a TIC holds, about: its fixed lines, its descriptions and its path names.
        waitingBytes_ += kTicBytes + tic.filePath.size() + tic.tic.description.size();
        for (const std::string& line : tic.tic.longDescription)
            waitingBytes_ += line.size();
        node.tics.push_back(std::move(tic));
    }
    keepStoredCopy(node, batch.subject().size() + batch.text().size());
}

namespace {

// One fixed order of the nodes, the same for every run, in which their busy flags are taken.
bool flagOrder(const FidoAddress& a, const FidoAddress& b) {
    const auto key = [](const FidoAddress& address) {
        return std::make_tuple(static_cast<std::uint16_t>(address.getZone()),
                               static_cast<std::uint16_t>(address.getNet()),
                               static_cast<std::uint16_t>(address.getNode()),
                               static_cast<std::uint16_t>(address.getPoint()));
    };
    return key(a) < key(b);
}

} // namespace

// Nothing is written for any node before the busy flags of all are held: a node that stays
// busy ends the commit before any other got its share, so that the others do not get the same
// files again when the next run offers them. The flags are taken in one fixed order, so that
// two runs sharing nodes never each wait for a flag the other holds; each goes as soon as
// its node is written. Then the nodes are written in the order they first came up.
Status BatchWriter::writeOutbound() {
    std::vector<WaitingNode> waiting = std::move(waiting_);
    waiting_.clear();
    waitingIndex_.clear();
    waitingBytes_ = 0;
    std::vector<std::unique_ptr<OutboundNode>> nodes;
    nodes.reserve(waiting.size());
    for (WaitingNode& node : waiting)
        nodes.push_back(std::make_unique<OutboundNode>(
            *outbound_, node.address, packetMemory_[addressText(node.address)], warnings_));
    std::vector<std::size_t> flagged(waiting.size());
    std::iota(flagged.begin(), flagged.end(), std::size_t{0});
    std::sort(flagged.begin(), flagged.end(), [&](std::size_t a, std::size_t b) {
        return flagOrder(waiting[a].address, waiting[b].address);
    });
    for (const std::size_t index : flagged) {
        if (Status status = nodes[index]->takeFlag(); status.isFatal())
            return status;
    }
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        if (Status status = writeWaitingNode(waiting[i], *nodes[i]); status.isFatal())
            return status;
        nodes[i].reset();
    }
    return Status::ok();
}

Status BatchWriter::writeWaitingNode(WaitingNode& waiting, OutboundNode& node) {
    if (Status status = node.openFiles(); status.isFatal())
        return status;
    const Status added = hatchery_ ? node.addHatched(waiting.tics, hatchery_->names())
                                   : node.add(waiting.packedMessages, waiting.flowLines);
    if (added.isFatal())
        return added;
    for (auto& [path, copy] : waiting.storedCopies) {
        if (Status status = writeStored(copy, path); status.isFatal())
            return status;
    }
    return Status::ok();
}

Status BatchWriter::writeStored() {
    // Counted up before the name is made: after 41 comes `42.msg`. The number stays used even when
    // the write fails.
    ++lastNumber_;
    return writeStored(message_, messageDirectory_ + std::to_string(lastNumber_) + ".msg");
}

Status BatchWriter::writeStored(FidoMessage& message, const std::string& path) {
    message.writeStored(path.c_str(), resolver_);
    if (message.getError() != fido::kNoError)
        return messageWriteFailed();
    return Status::ok();
}

} // namespace driver
