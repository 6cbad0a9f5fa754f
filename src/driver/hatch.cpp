/*
 * Turns files of the watched directory into the TICs that announce them. admit() reads a file's
 * size and checksum, adds its description and keeps the result by name; ticsFor() builds the TICs
 * of one downlink from what was kept, without reading the file again; forget() drops it
 * afterwards. TicNames hands out names from one running counter, which passBeyond() moves past
 * names already taken.
 */
#include "driver/hatch.h"

#include "driver/outbound.h"
#include "fido/crc32.h"
#include "fido/files_bbs.h"
#include "fido/version.h"
#include "platform/dos_name.h"
#include "platform/file.h"
#include "platform/stat_facts.h"
#include "text/ascii.h"

#include <optional>
#include <vector>

namespace driver {

namespace {

// The most of a FILES.BBS that is read: a listing is text, a few lines a file.
constexpr std::size_t kMostListingBytes = 4 * 1024 * 1024;

// A listing that does not open gives no text, which leaves the files to the fallback description.
// The buffer starts at the full limit and shrinks to the bytes read; text past the limit is
// ignored.
std::string listingText(const RunSettings& settings) {
    platform::File file(settings.fileDirectory + kFileListingName, platform::FileMode::ReadBinary);
    if (!file.isOpen())
        return "";
    std::string text(kMostListingBytes, '\0');
    text.resize(file.read(text.data(), text.size()));
    return text;
}

} // namespace

SumOutcome sumForHatch(const std::string& hostPath, HatchedFile& file) {
    const platform::StatFacts before = platform::statFacts(hostPath);
    fido::FileSum sum;
    if (before.kind != platform::PathKind::RegularFile || !fido::sumFile(hostPath, sum))
        return SumOutcome::Unreadable;
    const platform::StatFacts after = platform::statFacts(hostPath);
    // The times are compared down to nanoseconds, so that a rewrite within the same second can
    // show too. The summed size is checked as well: it differs when the file grew or shrank under
    // the reader.
    const bool unchanged = after.size == before.size && after.modified == before.modified &&
                           after.modifiedNanoseconds == before.modifiedNanoseconds &&
                           sum.size == before.size;
    if (!unchanged)
        return SumOutcome::Changed;
    file.size = sum.size;
    file.crc = sum.crc;
    file.modified = before.modified;
    return SumOutcome::Summed;
}

FileDescriptions::FileDescriptions(const RunSettings& settings)
    : fallback_(settings.fileDescription) {
    for (auto& [name, entry] : fido::readFileListing(listingText(settings))) {
        std::vector<std::string> lines;
        if (!entry.firstLine.empty())
            lines.push_back(entry.firstLine);
        lines.insert(lines.end(), entry.moreLines.begin(), entry.moreLines.end());
        // An entry without any text is left out, so that describe() treats its file as unlisted.
        if (!lines.empty())
            lines_.emplace(name, std::move(lines));
    }
}

void FileDescriptions::describe(HatchedFile& file) const {
    const auto listed = lines_.find(text::upperAscii(file.name));
    if (listed == lines_.end()) {
        file.description = fallback_.empty() ? file.name : fallback_;
        return;
    }
    file.describedByListing = true;
    file.description = listed->second.front();
    // The long description repeats the first line and is set only when more lines follow; a
    // one-line entry leaves it empty.
    if (listed->second.size() > 1)
        file.longDescription = listed->second;
}

fido::TicFile ticFor(const HatchedFile& file, const RunSettings& settings,
                     const fido::FidoAddress& origin, const fido::FidoAddress& to,
                     const std::string& password, const std::vector<std::string>& seenBy,
                     std::time_t hatchTime) {
    fido::TicFile tic;
    tic.area = settings.fileArea;
    tic.areaDescription = settings.fileAreaDescription;
    tic.origin = addressText(origin);
    tic.from = tic.origin;
    tic.to = addressText(to);
    tic.file = file.name;
    tic.size = file.size;
    tic.crc = file.crc;
    tic.date = file.modified;
    tic.description = file.description;
    tic.longDescription = file.longDescription;
    tic.created = std::string("by ") + fido::kProgramName;
    tic.path = {{tic.origin, hatchTime, fido::utcWords(hatchTime)}};
    tic.seenBy = seenBy;
    tic.password = password;
    return tic;
}

Hatchery::Hatchery(const RunSettings& settings, const fido::FidoAddress& origin,
                   std::time_t hatchTime)
    : settings_(settings), origin_(origin), hatchTime_(hatchTime), descriptions_(settings),
      names_(hatchTime) {
    // This system comes first, then each destination with its zone filled in. The list is built
    // once, so that the TICs of all downlinks carry the same one.
    seenBy_.push_back(addressText(origin));
    for (const Destination& destination : settings.destinations)
        seenBy_.push_back(addressText(
            withZone(fido::FidoAddress(destination.address.c_str()), settings.outboundZone)));
}

bool Hatchery::admit(const std::string& name, Warnings& warnings) {
    HatchedFile file;
    file.name = name;
    const std::string hostPath = settings_.fileHostDirectory + name;
    switch (sumForHatch(hostPath, file)) {
    case SumOutcome::Summed:
        break;
    case SumOutcome::Unreadable:
        warnings.warn("File " + hostPath + " not hatched: it cannot be read");
        return false;
    case SumOutcome::Changed:
        warnings.warn("File " + hostPath + " not hatched: it changed while it was read");
        return false;
    }
    descriptions_.describe(file);
    // Kept only after a complete reading; admitting the same name again replaces the earlier
    // result.
    admitted_[name] = std::move(file);
    return true;
}

std::vector<WaitingTic> Hatchery::ticsFor(const std::vector<platform::DirectoryEntry>& files,
                                          const Destination& destination,
                                          const fido::FidoAddress& to) const {
    std::vector<WaitingTic> tics;
    for (const platform::DirectoryEntry& entry : files) {
        const auto admitted = admitted_.find(entry.name);
        if (admitted == admitted_.end())
            continue;
        fido::TicFile tic = ticFor(admitted->second, settings_, origin_, to,
                                   destination.ticPassword, seenBy_, hatchTime_);
        if (!platform::isDosName(entry.name)) {
            tic.longFile = entry.name;
            // The empty File is what needsAlias() tests, so it has to stay empty until the alias
            // is given.
            tic.file.clear();
        }
        tics.push_back({settings_.fileHostDirectory + entry.name, std::move(tic)});
    }
    return tics;
}

void Hatchery::forget(const std::vector<platform::DirectoryEntry>& files) {
    for (const platform::DirectoryEntry& entry : files)
        admitted_.erase(entry.name);
}

// Each second of the start time is worth 4096 names: a run that gives fewer than that per second
// it lasts ends below the next run's start. A time before 1970 counts as zero.
TicNames::TicNames(std::time_t start)
    : counter_(static_cast<std::uint64_t>(start < 0 ? 0 : start) * 4096) {}

namespace {

constexpr char kTicDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::uint64_t kTicNames = 2821109907456ULL; // 36 to the 8th

// The counter value of a name this run's way makes (upper case), if it is one.
std::optional<std::uint64_t> ticNumber(const std::string& upperName) {
    if (upperName.size() != 12 || upperName.compare(8, 4, ".TIC") != 0)
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const char c = upperName[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        // Most significant digit first: 0000001A.TIC gives 1 * 36 + 10 = 46.
        value = value * 36 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

} // namespace

// A name no more than half the name space ahead of the counter is one this counter would
// still give: the counter moves past it.
void TicNames::passBeyond(const std::set<std::string>& taken) {
    for (const std::string& name : taken) {
        const std::optional<std::uint64_t> number = ticNumber(name);
        if (!number)
            continue;
        // The distance forward from the counter, wrapping at the end of the name space; kTicNames
        // is added first so that the unsigned subtraction cannot go below zero. With the counter
        // at 100, a name worth 105 is 5 ahead and moves it to 106; one worth 98 is almost the
        // whole space ahead, so it counts as behind and changes nothing.
        const std::uint64_t ahead = (*number + kTicNames - counter_ % kTicNames) % kTicNames;
        if (ahead < kTicNames / 2)
            counter_ += ahead + 1;
    }
}

std::string TicNames::next(std::set<std::string>& taken, const std::string& extension) {
    for (;;) {
        std::uint64_t value = counter_++ % kTicNames;
        std::string name(8, '0');
        for (int i = 7; i >= 0; --i) {
            name[static_cast<std::size_t>(i)] = kTicDigits[value % 36];
            value /= 36;
        }
        name += extension;
        // The insertion both tests and reserves the name, in upper case, so that names differing
        // only in case clash. A taken name sends the loop on to the next counter value.
        if (taken.insert(text::upperAscii(name)).second)
            return name;
    }
}

} // namespace driver
