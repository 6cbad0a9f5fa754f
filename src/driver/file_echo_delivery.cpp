/*
 * Queues hatched files as per-node shares in memory and writes them out on commit. admit() has a
 * file read, take() builds the TICs for each destination from what was read and groups them by
 * node, and commit() hands each node its share. A file is admitted before its batch is taken, and
 * take() ends by forgetting it.
 */
#include "driver/file_echo_delivery.h"

#include "fido/attributes.h"

namespace driver {

namespace {

// What a TIC holds, about: its fixed lines; its descriptions and path names come on top.
constexpr std::size_t kTicBytes = 400;

} // namespace

FileEchoDelivery::FileEchoDelivery(FidoMessage& message, const RunSettings& settings,
                                   StoredFiles& files, Warnings& warnings)
    : message_(message), destinations_(settings.destinations), files_(files), warnings_(warnings),
      setup_(outboundSetup(message, settings)),
      hatchery_(settings, setup_.origin, message.getDate().getTime(), warnings),
      nodes_(setup_, warnings) {
    message_.setOrigin(setup_.origin);
    // The stored record says what went out; no tosser may send it.
    message_.setAttribute(message_.getAttribute() | fido::attribute::kSent);
}

bool FileEchoDelivery::admit(const platform::DirectoryEntry& entry) {
    return hatchery_.admit(entry.name, warnings_);
}

Status FileEchoDelivery::take(const FileBatch& batch) {
    message_.setSubject(batch.subject().c_str());
    message_.setText(batch.text().c_str());
    for (const Destination& destination : destinations_) {
        const FidoAddress address = withZone(FidoAddress(destination.address.c_str()), setup_.zone);
        addressTo(message_, destination, address);
        if (Status status = files_.numberLeft(); status.isFatal())
            return status;
        const std::size_t place = nodes_.node(address);
        // A place is an index into shares_. One equal to the size is a node with no share yet and
        // gets an empty one; destinations at the same node add to one share.
        if (place == shares_.size())
            shares_.emplace_back();
        Share& share = shares_[place];
        for (WaitingTic& tic : hatchery_.ticsFor(batch.files(), destination, address)) {
            // An estimate: a 30-character path, a 40-character description and two long lines of
            // 50 count 400 + 30 + 40 + 100 = 570 bytes.
            waitingBytes_ += kTicBytes + tic.filePath.size() + tic.tic.description.size();
            for (const std::string& line : tic.tic.longDescription)
                waitingBytes_ += line.size();
            share.tics.push_back(std::move(tic));
        }
        if (files_.exist()) {
            share.storedCopies.emplace_back(files_.nextPath(), message_);
            waitingBytes_ += batch.subject().size() + batch.text().size();
        }
    }
    hatchery_.forget(batch.files());
    return Status::ok();
}

Status FileEchoDelivery::commit() {
    // Taken out before anything is written, so a failed commit leaves no share queued.
    std::vector<Share> shares = std::move(shares_);
    shares_.clear();
    waitingBytes_ = 0;
    return nodes_.commit([&](std::size_t place, OutboundNode& node) {
        Share& share = shares[place];
        if (Status status = node.addHatched(share.tics, hatchery_.names()); status.isFatal())
            return status;
        // Copies follow the node's TICs, so none is stored for a node whose TICs failed.
        for (auto& [path, copy] : share.storedCopies) {
            if (Status status = files_.write(copy, path); status.isFatal())
                return status;
        }
        return Status::ok();
    });
}

} // namespace driver
