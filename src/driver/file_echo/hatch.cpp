#include "driver/file_echo/hatch.h"

#include "driver/file_echo/tic_counter.h"
#include "driver/mail/outbound_node.h"
#include "driver/walk/new_files.h"
#include "fido/crc32.h"
#include "fido/files_bbs.h"
#include "fido/version.h"
#include "platform/dos_name.h"
#include "platform/entry_lookup.h"
#include "platform/host_fs.h"
#include "platform/watched_file.h"
#include "text/ascii.h"
#include "text/line_text.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace driver {

namespace {

// The most of a FILES.BBS that is read: a listing is text, a few lines a file.
constexpr std::size_t kMostListingBytes = 4 * 1024 * 1024;

std::string listingText(const RunSettings& settings, Warnings& warnings) {
    std::string name;
    if (!platform::findEntry(settings.fileHostDirectory, fido::kFileListingName, name))
        return "";
    const std::string hostPath = platform::joinHostPath(settings.fileHostDirectory, name);
    std::optional<platform::ExistingFile> file;
    switch (platform::openWatchedFile(hostPath, platform::Names::OneNameOnly, file)) {
    case platform::WatchedOpen::Opened:
        break;
    case platform::WatchedOpen::LinkByAnotherUser:
        warnings.warn("File listing " + hostPath + " not read: a link made by another user");
        return "";
    case platform::WatchedOpen::SecondName:
        warnings.warn("File listing " + hostPath + " not read: it has a second name");
        return "";
    default:
        return "";
    }
    std::string text;
    if (!file->read(text, kMostListingBytes))
        return "";
    return text;
}

} // namespace

std::string descriptionCutWarning(const std::string& hostPath) {
    return "Description of " + hostPath + " cut to what a TIC carries";
}

SumOutcome sumForHatch(const std::string& hostPath, HatchedFile& file,
                       std::chrono::seconds minFileAge) {
    std::optional<platform::ExistingFile> opened;
    platform::FileIdentity before;
    if (platform::openWatchedFile(hostPath, platform::Names::AnyNumber, opened) !=
            platform::WatchedOpen::Opened ||
        !opened->identity(before))
        return SumOutcome::Unreadable;
    if (isStillChanging(before.modifiedSeconds, minFileAge))
        return SumOutcome::StillChanging;
    fido::Crc32 crc;
    std::int64_t size = 0;
    const bool read = opened->readBlocks([&](const char* bytes, std::size_t count) {
        crc.add(bytes, count);
        size += static_cast<std::int64_t>(count);
        return true;
    });
    platform::FileIdentity after;
    if (!read || !opened->identity(after))
        return SumOutcome::Unreadable;
    if (after != before || size != before.size)
        return SumOutcome::Changed;
    file.size = size;
    file.crc = crc.value();
    file.modified = before.modifiedSeconds;
    file.identity = before;
    return SumOutcome::Summed;
}

FileDescriptions::FileDescriptions(const RunSettings& settings, Warnings& warnings)
    : fallback_(settings.fileDescription) {
    for (auto& [name, entry] : fido::readFileListing(listingText(settings, warnings))) {
        std::vector<std::string> lines;
        if (!entry.firstLine.empty())
            lines.push_back(entry.firstLine);
        lines.insert(lines.end(), entry.moreLines.begin(), entry.moreLines.end());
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
    const std::vector<std::string>& lines = listed->second;
    file.describedByListing = true;
    file.description =
        text::cutToLimit(lines.front(), fido::kTicDescriptionLimit, file.descriptionCut);
    if (lines.size() < 2)
        return;
    file.longDescription.clear();
    for (const std::string& line : lines) {
        if (file.longDescription.size() == kMostLongDescriptionLines) {
            file.descriptionCut = true;
            break;
        }
        file.longDescription.push_back(
            text::cutToLimit(line, fido::ticValueLimit("Ldesc"), file.descriptionCut));
    }
}

fido::TicFile ticFor(const HatchedFile& file, const RunSettings& settings,
                     const fido::FidoAddress& origin, const fido::FidoAddress& to,
                     const std::string& password, std::time_t hatchTime) {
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
    tic.password = password;
    return tic;
}

Hatchery::Hatchery(const RunSettings& settings, const fido::FidoAddress& origin,
                   std::time_t hatchTime, Warnings& warnings)
    : settings_(settings), origin_(origin), hatchTime_(hatchTime),
      descriptions_(settings, warnings),
      names_(hatchTime, settings.outboundDirectory, settings.lockWait) {
    std::vector<std::string> seenBy{addressText(origin)};
    for (const Destination& destination : settings.destinations)
        seenBy.push_back(addressText(
            withZone(fido::FidoAddress(destination.address.c_str()), settings.outboundZone)));
    seenByLines_ = fido::ticSeenByLines(seenBy);
}

bool Hatchery::admit(const std::string& name, Warnings& warnings) {
    HatchedFile file;
    file.name = name;
    const std::string hostPath = settings_.fileHostDirectory + name;
    switch (sumForHatch(hostPath, file, settings_.minFileAge)) {
    case SumOutcome::Summed:
        break;
    case SumOutcome::StillChanging:
        return false; // a later run hatches it
    case SumOutcome::Unreadable:
        warnings.warn("File " + hostPath + " not hatched: it cannot be read");
        return false;
    case SumOutcome::Changed:
        warnings.warn("File " + hostPath + " not hatched: it changed while it was read");
        return false;
    }
    descriptions_.describe(file);
    if (file.descriptionCut)
        warnings.warn(descriptionCutWarning(hostPath));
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
        fido::TicFile tic =
            ticFor(admitted->second, settings_, origin_, to, destination.ticPassword, hatchTime_);
        if (!platform::isDosName(entry.name)) {
            tic.longFile = entry.name;
            tic.file.clear();
        }
        tics.push_back(
            {settings_.fileHostDirectory + entry.name, std::move(tic), admitted->second.identity});
    }
    return tics;
}

const HatchedFile* Hatchery::admitted(const std::string& name) const {
    const auto found = admitted_.find(name);
    return found == admitted_.end() ? nullptr : &found->second;
}

void Hatchery::forget(const std::vector<platform::DirectoryEntry>& files) {
    for (const platform::DirectoryEntry& entry : files)
        admitted_.erase(entry.name);
}

namespace {

// Up to three letters or digits of the long name's extension, in lower case, with its dot;
// none when it has none.
std::string aliasExtension(const std::string& longName) {
    const std::size_t dot = longName.rfind('.');
    std::string extension;
    for (std::size_t i = dot == std::string::npos ? longName.size() : dot + 1;
         i < longName.size() && extension.size() < 3; ++i) {
        const char c = text::lowerAscii(longName[i]);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            extension += c;
    }
    if (extension == "tic")
        extension = "ti_";
    return extension.empty() ? "" : "." + extension;
}

// FNV-1a: a fixed, well-spread number for a name, the same on every host and in every run.
std::uint64_t nameHash(const std::string& name, unsigned variant) {
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    };
    for (const char c : name)
        add(static_cast<unsigned char>(c));
    for (unsigned rest = variant; rest != 0; rest >>= 8)
        add(static_cast<unsigned char>(rest & 0xFF));
    return hash;
}

} // namespace

std::string aliasName(const std::string& longName, unsigned variant) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uint64_t hash = nameHash(longName, variant);
    std::string name(8, '0');
    name[0] = static_cast<char>('g' + hash % 20);
    hash /= 20;
    for (std::size_t i = 1; i < 8; ++i) {
        name[i] = kDigits[hash % 36];
        hash /= 36;
    }
    return name + aliasExtension(longName);
}

TicNames::TicNames(std::time_t start, std::string outboundDirectory,
                   std::chrono::milliseconds longestWait)
    : counter_(static_cast<std::uint64_t>(start < 0 ? 0 : start) * 4096),
      outboundDirectory_(std::move(outboundDirectory)), longestWait_(longestWait) {}

Status TicNames::reserve(std::uint64_t count) {
    if (reservedEnd_ >= counter_ && reservedEnd_ - counter_ >= count)
        return Status::ok();
    // Values reserved and not used are only skipped: the counter has 36 to the 8th of them.
    constexpr std::uint64_t kAtOnce = 4096;
    const std::uint64_t asked = std::max(count, kAtOnce);
    if (Status status =
            reserveTicNumbers(outboundDirectory_, counter_, asked, longestWait_, counter_);
        status.isFatal())
        return status;
    reservedEnd_ = counter_ + asked;
    return Status::ok();
}

Status TicNames::serials(std::uint32_t count, std::uint32_t& first) {
    constexpr std::uint64_t kBlock = 4096;
    for (;;) {
        const std::uint64_t from = (counter_ + kBlock - 1) / kBlock;
        const std::uint64_t needed = (from + count) * kBlock - counter_;
        if (reservedEnd_ >= counter_ && reservedEnd_ - counter_ >= needed) {
            first = static_cast<std::uint32_t>(from);
            counter_ = (from + count) * kBlock;
            return Status::ok();
        }
        // Reserving may move the counter on, past what other runs handed out: look again.
        if (Status status = reserve(needed); status.isFatal())
            return status;
    }
}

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
        const std::uint64_t ahead = (*number + kTicNames - counter_ % kTicNames) % kTicNames;
        if (ahead < kTicNames / 2)
            counter_ += ahead + 1;
    }
}

std::string TicNames::next(std::set<std::string>& taken) {
    for (;;) {
        std::uint64_t value = counter_++ % kTicNames;
        std::string name(8, '0');
        for (int i = 7; i >= 0; --i) {
            name[static_cast<std::size_t>(i)] = kTicDigits[value % 36];
            value /= 36;
        }
        name += ".tic";
        if (taken.insert(text::upperAscii(name)).second)
            return name;
    }
}

std::size_t ticFormNames(const std::set<std::string>& names) {
    std::size_t count = 0;
    for (const std::string& name : names)
        count += ticNumber(name) ? 1 : 0;
    return count;
}

} // namespace driver
