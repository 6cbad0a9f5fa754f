#include "driver/file_echo/file_echo_delivery.h"

#include "driver/file_echo/node_hatch.h"
#include "fido/attributes.h"

namespace driver {

namespace {

// What a TIC holds, about: its fixed lines; its descriptions and path names come on top.
constexpr std::size_t kTicBytes = 400;

} // namespace

FileEchoDelivery::FileEchoDelivery(FidoMessage& message, const RunSettings& settings,
                                   StoredFiles& files, Warnings& warnings)
    : message_(message), destinations_(settings.destinations), warnings_(warnings),
      setup_(outboundSetup(message, settings)),
      hatchery_(settings, setup_.origin, message.getDate().getTime(), warnings),
      nodes_(setup_, files, warnings) {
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
        std::size_t place = 0;
        if (Status status = nodes_.address(message_, destination, place); status.isFatal())
            return status;
        if (place == tics_.size())
            tics_.emplace_back();
        const FidoAddress address = withZone(message_.getDestination(), setup_.zone);
        for (WaitingTic& tic : hatchery_.ticsFor(batch.files(), destination, address)) {
            waitingBytes_ += kTicBytes + tic.filePath.size() + tic.tic.description.size();
            for (const std::string& line : tic.tic.longDescription)
                waitingBytes_ += line.size();
            tics_[place].push_back(std::move(tic));
        }
        if (nodes_.keepStoredCopy(place, message_))
            waitingBytes_ += batch.subject().size() + batch.text().size();
    }
    hatchery_.forget(batch.files());
    return Status::ok();
}

Status FileEchoDelivery::commit() {
    std::vector<std::vector<WaitingTic>> tics = std::move(tics_);
    tics_.clear();
    waitingBytes_ = 0;
    return nodes_.commit([&](std::size_t place, OutboundNode& node) {
        return addHatched(node, tics[place], hatchery_.names(), folders_, hatchery_.seenByLines());
    });
}

} // namespace driver
