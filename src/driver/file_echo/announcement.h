// Announcements of a hatch: the echomail messages that tell the readers of ANNOUNCE_AREA which
// files a commit hatched into the file echo, with each file's name, size and description. The
// uplink at ANNOUNCE_TO gets them in its packet. A list longer than a message holds goes on in
// another message of the same announcement.
#pragma once

#include "fido/fido_address.h"
#include "fido/fido_date.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace driver {

struct HatchedFile;
struct RunSettings;

// What an announcement says of one file.
struct AnnouncedFile {
    std::string name; // as the host spells it: a long name with LONG_NAMES
    std::int64_t size = 0;
    std::vector<std::string> description; // its lines, first line first
};

AnnouncedFile announcedFile(const HatchedFile& file);

// What every message of a run's announcements shares.
struct AnnouncementSetup {
    std::string area;         // ANNOUNCE_AREA
    std::string fileArea;     // FILE_AREA
    std::string fileAreaText; // FILE_AREA_DESCRIPTION, or empty
    std::string fromName;     // the sender, the origin line's text too
    fido::FidoAddress origin; // zone filled in
    fido::FidoAddress uplink; // zone filled in
    fido::FidoDate date;      // the run's date stamp
};

// The announcement's setup from the settings, or none when the run announces nothing.
std::optional<AnnouncementSetup> announcementSetup(const RunSettings& settings,
                                                   const fido::FidoAddress& origin,
                                                   const fido::FidoDate& date);

// One message of an announcement.
struct AnnouncementMessage {
    std::string subject; // at most 71 characters
    std::string text;    // at most the netmail text limit
};

// The files of one message of an announcement: their entries as its text gives them, and
// what its totals line counts.
struct AnnouncementShare {
    std::string entries;
    std::size_t files = 0;
    std::int64_t bytes = 0;
};

// How `files` share out among the messages of their announcement: as many to a message as fit
// the text limit with its opening, totals and closing, and at least one. None when `files` is
// empty.
std::vector<AnnouncementShare> announcementShares(const AnnouncementSetup& setup,
                                                  const std::vector<AnnouncedFile>& files);

// The messages of those shares, in order, each text complete from its AREA line to its PATH
// line; the n-th takes serial `firstSerial` + n for its MSGID.
std::vector<AnnouncementMessage> announcementMessages(const AnnouncementSetup& setup,
                                                      const std::vector<AnnouncementShare>& shares,
                                                      std::uint32_t firstSerial);

// The packed messages of the announcement, as the uplink's packet carries them.
std::string packedAnnouncement(const AnnouncementSetup& setup,
                               const std::vector<AnnouncementMessage>& messages);

// What a packet keeps behind an announcement that waits for its files to be logged: the name
// and size of each, so that a later run can tell whether they were.
std::string heldFileList(const std::vector<AnnouncedFile>& files);
// The names and sizes of such a list; none when it is no list of this kind.
std::optional<std::vector<std::pair<std::string, std::int64_t>>>
readHeldFileList(const std::string& bytes);

} // namespace driver
