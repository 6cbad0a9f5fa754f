#include "driver/file_echo/file_echo_delivery.h"

#include "driver/file_echo/node_hatch.h"
#include "fido/attributes.h"

#include <algorithm>

namespace driver {

namespace {

// What a TIC holds, about: its fixed lines; its descriptions and path names come on top.
constexpr std::size_t kTicBytes = 400;

} // namespace

FileEchoDelivery::FileEchoDelivery(FidoMessage& message, const RunSettings& settings,
                                   StoredFiles& files, Warnings& warnings, SentLog& log)
    : message_(message), destinations_(settings.destinations), warnings_(warnings),
      setup_(outboundSetup(message, settings)),
      hatchery_(settings, setup_.origin, message.getDate().getTime(), warnings),
      nodes_(setup_, files, warnings), log_(log),
      announcement_(announcementSetup(settings, setup_.origin, setup_.date)) {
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
    if (announcement_) {
        for (const platform::DirectoryEntry& entry : batch.files()) {
            if (const HatchedFile* file = hatchery_.admitted(entry.name)) {
                announced_.push_back(announcedFile(*file));
                waitingBytes_ += kTicBytes + entry.name.size();
            }
        }
    }
    hatchery_.forget(batch.files());
    return Status::ok();
}

Status FileEchoDelivery::commit() {
    std::vector<std::vector<WaitingTic>> tics = std::move(tics_);
    std::vector<AnnouncedFile> announced = std::move(announced_);
    tics_.clear();
    announced_.clear();
    waitingBytes_ = 0;
    std::optional<std::size_t> uplinkPlace;
    if (!announced.empty()) {
        uplinkPlace = nodes_.join(announcement_->uplink);
        nodes_.keepWithPacket(*uplinkPlace);
        tics.resize(std::max(tics.size(), *uplinkPlace + 1));
    }
    const Status status = nodes_.commit([&](std::size_t place, OutboundNode& node) {
        if (!tics[place].empty()) {
            if (Status hatched = addHatched(node, tics[place], hatchery_.names(), folders_,
                                            hatchery_.seenByLines());
                hatched.isFatal())
                return hatched;
        }
        return place == uplinkPlace ? holdAnnouncement(node, announced) : Status::ok();
    });
    uplink_ = nodes_.takeKeptNode();
    if (status.isFatal() && uplink_) {
        uplink_->dropHeld();
        uplink_.reset();
    }
    return status;
}

Status FileEchoDelivery::holdAnnouncement(OutboundNode& uplink,
                                          const std::vector<AnnouncedFile>& files) {
    const std::vector<AnnouncementShare> shares = announcementShares(*announcement_, files);
    std::uint32_t serial = 0;
    if (Status status =
            hatchery_.names().serials(static_cast<std::uint32_t>(shares.size()), serial);
        status.isFatal())
        return status;
    const std::string packed =
        packedAnnouncement(*announcement_, announcementMessages(*announcement_, shares, serial));
    return uplink.holdMessages(packed, heldFileList(files),
                               [this](const std::string& list) { return wereLogged(list); });
}

// An announcement held back by a run stopped in its commit went out when that run logged its
// files: the log appends them all in one write.
bool FileEchoDelivery::wereLogged(const std::string& heldList) {
    const auto files = readHeldFileList(heldList);
    if (!files || files->empty())
        return false;
    for (const auto& [name, size] : *files) {
        if (!log_.contains(name, size))
            return false;
    }
    return true;
}

Status FileEchoDelivery::afterRecorded(bool recorded) {
    if (!uplink_)
        return Status::ok();
    const std::unique_ptr<OutboundNode> uplink = std::move(uplink_);
    if (recorded)
        return uplink->releaseHeld();
    uplink->dropHeld();
    return Status::ok();
}

} // namespace driver
