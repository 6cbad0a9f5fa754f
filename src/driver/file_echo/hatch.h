// Hatching a file into a file echo: the file read once for its CRC-32, its description from
// the watched directory's FILES.BBS (or FILE_DESCRIPTION, or its name), and the TIC each
// downlink gets for it, under a name that does not come back for years.
#pragma once

#include "driver/run/status.h"
#include "driver/run/warnings.h"
#include "driver/settings/settings.h"
#include "fido/fido_address.h"
#include "fido/tic_file.h"
#include "platform/directory_scan.h"
#include "platform/existing_file.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fido {
struct FileDescription;
} // namespace fido

namespace driver {

// What every downlink's TIC says of one file.
struct HatchedFile {
    std::string name; // as the host spells it
    std::int64_t size = 0;
    std::uint32_t crc = 0;
    std::int64_t modified = 0; // Unix seconds
    std::string description;
    std::vector<std::string> longDescription;
    bool describedByListing = false; // the description is its FILES.BBS entry's
    bool descriptionCut = false;     // its entry was longer than a TIC carries
    platform::FileIdentity identity; // the file that was summed, as it was then
};

// The most Ldesc lines a TIC gets: a listing entry is a few lines, and a longer one is cut.
constexpr std::size_t kMostLongDescriptionLines = 25;

enum class SumOutcome {
    Summed,
    Unreadable,
    Changed,       // its size or modification time after the reading differ from those before
    StillChanging, // as opened, modified within `minFileAge`: not read at all
};

// Reads the file at `hostPath` once for its CRC-32, size and modification time, opened as the
// scan offers it. A file whose bytes changed meanwhile is not summed: the TIC would not
// describe them. Nor is one that was modified less than `minFileAge` ago, when that is set.
SumOutcome sumForHatch(const std::string& hostPath, HatchedFile& file,
                       std::chrono::seconds minFileAge = std::chrono::seconds(0));

// The descriptions of the watched directory's FILES.BBS, read once, under the rule the files
// sent obey (a link another user made, or a file with a second name, is not read, with a
// warning); a file it does not describe gets FILE_DESCRIPTION, or else its own name. A
// description is cut to what a TIC carries: Desc to 80 characters, each Ldesc line to one
// TIC line, and at most kMostLongDescriptionLines of them.
class FileDescriptions {
  public:
    FileDescriptions(const RunSettings& settings, Warnings& warnings);
    void describe(HatchedFile& file) const;

  private:
    std::map<std::string, std::vector<std::string>> lines_; // by upper-case name, first line first
    std::string fallback_;
};

// The warning for a file whose description was cut (host path `hostPath`).
std::string descriptionCutWarning(const std::string& hostPath);

// The TIC the downlink `to` (zone filled in) gets for `file`, hatched by this system at
// `hatchTime`, without its Seenby lines: those are the hatch's own list (Hatchery::seenBy),
// the same in every TIC, which the writer gives it.
fido::TicFile ticFor(const HatchedFile& file, const RunSettings& settings,
                     const fido::FidoAddress& origin, const fido::FidoAddress& to,
                     const std::string& password, std::time_t hatchTime);

// A TIC waiting for its node: its file's host path, and what it says. A file whose name is no
// 8.3 name (LONG_NAMES) has its long name in the TIC's Lfile and no File yet: it travels under
// an 8.3 alias beside the TIC, which the node's writer names.
struct WaitingTic {
    std::string filePath;
    fido::TicFile tic;
    platform::FileIdentity identity; // the file as it was summed
    bool needsAlias() const { return tic.file.empty(); }
};

// The 8.3 alias of a long name: eight characters that the long name alone decides, the first
// a letter past `f` (so that no alias is ever a node's outbound name, which is hex), then up
// to three letters or digits of its extension; `.tic` becomes `.ti_`, so that no alias is
// taken for a TIC. The same long name gives the same alias at every downlink and for every
// version, so that a receiver that files by the 8.3 name replaces the old version. `variant`
// 0 is the alias; a later one stands in where that name is taken.
std::string aliasName(const std::string& longName, unsigned variant = 0);

// TIC names: eight base-36 characters of a counter. It starts at the run's time times 4096,
// or past the values the counter in the outbound (tic_counter.h) has handed out, whichever is
// further, so that no run gives a name an earlier one gave, whatever the clock says; the
// values a node's TICs take are reserved there before they name anything. The counter also
// moves past every such name that stands in a node's folder or that its flow file names (a
// TIC a killed run listed but never wrote, or one a lost counter file forgot), so that no name
// is given twice while anything of it is left.
class TicNames {
  public:
    TicNames(std::time_t start, std::string outboundDirectory,
             std::chrono::milliseconds longestWait);
    // Moves the counter past every name of its kind in `taken` (upper-case names).
    void passBeyond(const std::set<std::string>& taken);
    // Makes sure that the values of `count` more names are reserved for next() in the
    // outbound's counter, moving past what it handed out before. The counter is asked for
    // many at once, so that a hub's thousand downlinks do not each wait for it.
    Status reserve(std::uint64_t count);
    // The next free name (eight characters and ".tic") among `taken`, which it joins.
    std::string next(std::set<std::string>& taken);
    // `count` MSGID serials that no run gives again for years: each takes a whole block of
    // 4096 counter values, whose number (in the counter's run of seconds) is the serial.
    Status serials(std::uint32_t count, std::uint32_t& first);

  private:
    std::uint64_t counter_;
    std::uint64_t reservedEnd_ = 0; // counter_ may run up to this without asking again
    const std::string outboundDirectory_;
    const std::chrono::milliseconds longestWait_;
};

// How many of `names` (upper case) have the form of a TIC name TicNames gives.
std::size_t ticFormNames(const std::set<std::string>& names);

// The run's hatching: the files admitted to batches with what their TICs say of them, and the
// TICs of each downlink.
class Hatchery {
  public:
    // `settings` outlives it; `origin` has its zone filled in. FILES.BBS is read now, and
    // what keeps it from being read is warned of.
    Hatchery(const RunSettings& settings, const fido::FidoAddress& origin, std::time_t hatchTime,
             Warnings& warnings);

    // Reads the file of the watched directory for its TIC; false, after a warning, when it
    // cannot be hatched now (the next run offers it again).
    bool admit(const std::string& name, Warnings& warnings);
    // The TICs of the batch's files for one downlink.
    std::vector<WaitingTic> ticsFor(const std::vector<platform::DirectoryEntry>& files,
                                    const Destination& destination,
                                    const fido::FidoAddress& to) const;
    // What was read of the admitted file of that name; null for a file not admitted.
    const HatchedFile* admitted(const std::string& name) const;
    // The batch went to every downlink: what was read of its files is no longer needed.
    void forget(const std::vector<platform::DirectoryEntry>& files);
    // The names of the run's TICs and aliases, in every node's folder.
    TicNames& names() { return names_; }
    // Every TIC's Seenby lines (fido::ticSeenByLines): this system, then every downlink of
    // the area.
    const std::string& seenByLines() const { return seenByLines_; }

  private:
    const RunSettings& settings_;
    const fido::FidoAddress origin_;
    const std::time_t hatchTime_;
    FileDescriptions descriptions_;
    std::string seenByLines_;
    std::map<std::string, HatchedFile> admitted_; // by name as the host spells it
    TicNames names_;
};

} // namespace driver
