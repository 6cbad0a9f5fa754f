// Hatching into a file echo: each file is read for its TIC when it is admitted, and each
// downlink's TICs for a batch wait with the node until the next commit point, where they are
// written beside its flow file (hatch.h says what a TIC holds). With MESSAGE_DIR each batch
// also gets a stored record per downlink, marked Sent, written after its node's share. With
// ANNOUNCE_AREA the commit's files are announced to the uplink in the same commit: the
// messages wait behind its packet's closing word, its busy flag held, until the files are
// logged, and go out then (announcement.h says what they hold).
#pragma once

#include "driver/file_echo/announcement.h"
#include "driver/file_echo/hatch.h"
#include "driver/file_echo/node_hatch.h"
#include "driver/mail/netmail_message.h"
#include "driver/mail/node_commit.h"
#include "driver/walk/delivery.h"
#include "driver/walk/sent_log.h"

#include <memory>
#include <optional>
#include <vector>

namespace driver {

class FileEchoDelivery final : public Delivery {
  public:
    // As OutboundDelivery's; FILES.BBS is read now. `log` (which outlives it) tells whether
    // the files of an announcement an earlier run held back were logged.
    FileEchoDelivery(FidoMessage& message, const RunSettings& settings, StoredFiles& files,
                     Warnings& warnings, SentLog& log);

    // The file is read for its TIC now; one that cannot be (or changes meanwhile) is refused
    // with a warning.
    bool admit(const platform::DirectoryEntry& entry) override;
    // Fatal when no message number is left for a stored record.
    Status take(const FileBatch& batch) override;
    std::size_t waitingBytes() const override { return waitingBytes_; }
    // Writes each node's TICs, their flow lines and aliases, then its stored records; holds
    // the announcement of the commit's files in the uplink's packet.
    Status commit() override;
    // Lets the held announcement go out when the files were logged; otherwise it goes.
    Status afterRecorded(bool recorded) override;

  private:
    FidoMessage& message_;
    const std::vector<Destination>& destinations_;
    Warnings& warnings_;
    const OutboundSetup setup_;
    Hatchery hatchery_;
    FolderNames folders_; // the outbound's folders, each listed once a run
    NodeCommit nodes_;
    std::vector<std::vector<WaitingTic>> tics_; // each node's, by its place in nodes_
    std::size_t waitingBytes_ = 0;
    SentLog& log_;
    const std::optional<AnnouncementSetup> announcement_;
    std::vector<AnnouncedFile> announced_; // the files of the commit being collected
    std::unique_ptr<OutboundNode> uplink_; // open, its flag held, while its messages wait

    Status holdAnnouncement(OutboundNode& uplink, const std::vector<AnnouncedFile>& files);
    bool wereLogged(const std::string& heldList);
};

} // namespace driver
