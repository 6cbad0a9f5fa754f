#include "driver/settings/settings.h"

#include "config/keyed_snapshot.h"
#include "driver/settings/address_rule.h"
#include "driver/settings/config_lookup.h"
#include "driver/settings/dos_paths.h"
#include "driver/settings/lock_wait.h"
#include "driver/settings/numbering.h"
#include "driver/settings/scan_dir.h"
#include "fido/attributes.h"
#include "fido/fido_address.h"
#include "fido/fido_message.h"
#include "fido/outbound_layout.h"
#include "platform/directory_scan.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/host_fs.h"
#include "platform/stat_facts.h"
#include "text/ascii.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace driver {

namespace {

// The longest name a message file can have: the last number and the extension.
constexpr std::size_t kLongestMessageFileName = sizeof("32767.msg") - 1;

// What every step of the reading works on.
struct SettingsContext {
    config::KeyedSnapshot& reader;
    const std::string& programPath;
    RunSettings& settings;
    Warnings& warnings;
};

// A byte below 0x20 or DEL in a path would end or split the line a peer reads it from (a flow
// file's, a subject's); such a path is refused before anything is written.
bool holdsControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

Status holdsControlError(Setting setting) {
    return configurationError(settingKey(setting) + " holds a control character");
}

// A directory part that is absolute, names a drive or climbs with `..`.
bool leadsOutOfDirectory(const std::string& part) {
    if (part.empty())
        return false;
    if (isPathSeparator(part[0]) || (part.size() >= 2 && part[1] == ':'))
        return true;
    std::size_t start = 0;
    while (start < part.size()) {
        std::size_t end = part.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = part.size();
        if (part.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

Status readLogFile(SettingsContext& context) {
    const Lookup lookup = lookUp(context.reader, Setting::LogFile);
    std::string& logFile = context.settings.logFile;
    logFile =
        lookup.hasValue() ? *lookup.text : platform::replaceExtension(context.programPath, ".LOG");
    if (lookup.cut || !fitsPathBuffer(logFile))
        return valueTooLong(Setting::LogFile);
    if (holdsControl(logFile))
        return holdsControlError(Setting::LogFile);
    return Status::ok();
}

Status readScanPattern(SettingsContext& context) {
    config::KeyedSnapshot& reader = context.reader;
    RunSettings& settings = context.settings;
    const Lookup directory = lookUp(reader, Setting::ScanDir);
    if (directory.cut)
        return valueTooLong(Setting::ScanDir);
    const Status status =
        resolveScanDirectory(directory.hasValue() ? *directory.text : "", settings.scanDirectory);
    if (status.isFatal())
        return status;
    if (holdsControl(settings.scanDirectory))
        return holdsControlError(Setting::ScanDir);
    const Lookup pattern = lookUp(reader, Setting::ScanPattern);
    const std::string patternText = pattern.hasValue() ? *pattern.text : "*.*";
    settings.scanPattern = settings.scanDirectory + patternText;
    if (pattern.cut || !fitsPathBuffer(settings.scanPattern))
        return valueTooLong(Setting::ScanPattern);
    if (holdsControl(patternText))
        return holdsControlError(Setting::ScanPattern);
    // The files stand where the scan finds them: the directory part of the whole pattern.
    std::string mask;
    platform::splitDosPattern(settings.scanPattern, settings.fileDirectory, mask);
    return Status::ok();
}

// An address text that is empty after construction was refused, or was too long to keep.
Status readOrigin(SettingsContext& context) {
    const Lookup lookup = lookUp(context.reader, Setting::FromAddress);
    context.settings.fromAddress = lookup.found ? *lookup.text : "";
    const FidoAddress origin(context.settings.fromAddress.c_str());
    if (!lookup.found || origin.getText()[0] == '\0')
        return configurationError(settingKey(Setting::FromAddress) + " mandatory");
    return Status::ok();
}

Status readFromUserName(SettingsContext& context) {
    const Lookup lookup = lookUp(context.reader, Setting::FromUserName);
    context.settings.fromUserName = lookup.found ? *lookup.text : "";
    return Status::ok();
}

Status readRescanRequest(SettingsContext& context) {
    config::KeyedSnapshot& reader = context.reader;
    RunSettings& settings = context.settings;
    settings.rescanRequested = lookUp(reader, Setting::InitScan).isYes();
    if (!settings.rescanRequested)
        return Status::ok();
    const Lookup lookup = lookUp(reader, Setting::DbridgeDir);
    if (!lookup.hasValue())
        return configurationError(settingKey(Setting::DbridgeDir) + " mandatory with " +
                                  settingKey(Setting::InitScan) + " = Yes");
    settings.rescanFlagPath = withTrailingSeparator(*lookup.text) + "DBRIDGE.RSN";
    if (lookup.cut || !fitsPathBuffer(settings.rescanFlagPath))
        return valueTooLong(Setting::DbridgeDir);
    if (holdsControl(*lookup.text))
        return holdsControlError(Setting::DbridgeDir);
    return Status::ok();
}

// A missing key is refused only after its not-found text has been compared, so that it gets
// the warning line before the error line.
Status readPriority(SettingsContext& context) {
    const Lookup lookup = lookUp(context.reader, Setting::Priority);
    std::uint16_t& priority = context.settings.priority;
    if (!lookup.text)
        return configurationError();
    const std::optional<std::uint16_t> bits = priorityBits(*lookup.text);
    if (!bits)
        context.warnings.warn("Unrecognized netmail priority. Setting priority to NORMAL.");
    priority = bits.value_or(0);
    if (!lookup.found)
        return configurationError();
    return Status::ok();
}

constexpr std::size_t kPacketPasswordLimit = 8;

// OUTBOUND_DIR is kept as the host path it names, which must be a directory: the outbound's
// folders and files are made below it, and never a directory of that name.
Status readOutboundDirectory(config::KeyedSnapshot& reader, RunSettings& settings) {
    const Lookup lookup = lookUp(reader, Setting::OutboundDir);
    if (!lookup.hasValue())
        return Status::ok();
    std::string hostPath;
    if (!platform::resolvePath(*lookup.text, hostPath) || !platform::isHostDirectory(hostPath))
        return configurationError(settingKey(Setting::OutboundDir) + " not found");
    hostPath = platform::withoutTrailingHostSeparators(hostPath);
    if (!platform::isAbsoluteHostPath(hostPath)) {
        std::string workingDirectory;
        if (!platform::workingDirectory(workingDirectory))
            return configurationError(settingKey(Setting::OutboundDir) + " not found");
        hostPath = platform::joinHostPath(workingDirectory, hostPath == "." ? "" : hostPath);
        hostPath = platform::withoutTrailingHostSeparators(hostPath);
    }
    settings.outboundDirectory = hostPath;
    if (lookup.cut || hostPath.size() + fido::kLongestNodeFileAddition > kMaxPathLength)
        return valueTooLong(Setting::OutboundDir);
    if (holdsControl(hostPath))
        return holdsControlError(Setting::OutboundDir);
    return Status::ok();
}

// A plain decimal zone number from 1 to 65535 (kept as its 16-bit word, as addresses keep
// theirs); without it, the zone of FROM_ADDRESS.
Status readOutboundZone(config::KeyedSnapshot& reader, const FidoAddress& origin,
                        RunSettings& settings) {
    settings.outboundZone = origin.getZone();
    const Lookup lookup = lookUp(reader, Setting::OutboundZone);
    // Zone 0 has no outbound folder a mailer reads.
    if (!lookup.hasValue() && origin.getZone() == 0)
        return configurationError(settingKey(Setting::OutboundZone) +
                                  " needed: " + settingKey(Setting::FromAddress) + " has no zone");
    if (!lookup.hasValue())
        return Status::ok();
    const std::optional<std::int64_t> zone = plainDecimal(*lookup.text);
    if (!zone || *zone < 1 || *zone > 65535)
        return configurationError(settingKey(Setting::OutboundZone) + " is no zone number");
    settings.outboundZone = static_cast<std::int16_t>(static_cast<std::uint16_t>(*zone));
    return Status::ok();
}

Status readPacketPassword(config::KeyedSnapshot& reader, RunSettings& settings) {
    const Lookup lookup = lookUp(reader, Setting::PacketPassword);
    if (!lookup.hasValue())
        return Status::ok();
    if (lookup.cut || lookup.text->size() > kPacketPasswordLimit)
        return valueTooLong(Setting::PacketPassword);
    settings.packetPassword = *lookup.text;
    return Status::ok();
}

// The outbound's settings are read only when OUTBOUND_DIR is set.
Status readOutbound(SettingsContext& context) {
    config::KeyedSnapshot& reader = context.reader;
    RunSettings& settings = context.settings;
    const FidoAddress origin(settings.fromAddress.c_str());
    if (Status status = readOutboundDirectory(reader, settings); status.isFatal())
        return status;
    if (settings.outboundDirectory.empty())
        return Status::ok();
    if (Status status = readOutboundZone(reader, origin, settings); status.isFatal())
        return status;
    return readPacketPassword(reader, settings);
}

constexpr std::size_t kAreaTagLimit = 60;
constexpr std::size_t kFileAreaDescriptionLimit = 80;

// An area's tag is one word: the TIC's Area line, or an echomail message's AREA line, and the
// key the far side files it by.
Status checkAreaTag(Setting setting, const Lookup& tag) {
    if (tag.cut || tag.text->size() > kAreaTagLimit)
        return valueTooLong(setting);
    if (holdsControl(*tag.text))
        return holdsControlError(setting);
    if (tag.text->find_first_of(" \t") != std::string::npos)
        return configurationError(settingKey(setting) + " holds a blank");
    return Status::ok();
}

Status readFileArea(SettingsContext& context) {
    config::KeyedSnapshot& reader = context.reader;
    RunSettings& settings = context.settings;
    const Lookup area = lookUp(reader, Setting::FileArea);
    if (!area.hasValue())
        return Status::ok();
    if (settings.outboundDirectory.empty())
        return configurationError(settingKey(Setting::FileArea) + " needs " +
                                  settingKey(Setting::OutboundDir));
    if (Status status = checkAreaTag(Setting::FileArea, area); status.isFatal())
        return status;
    settings.fileArea = *area.text;
    std::string configuration;
    if (platform::resolvePath(reader.getFileName(), configuration) &&
        (platform::statFacts(configuration).mode & 0040) != 0)
        settings.secretTicMode = 0640;
    const Lookup areaDescription = lookUp(reader, Setting::FileAreaDescription);
    if (areaDescription.hasValue()) {
        if (areaDescription.cut || areaDescription.text->size() > kFileAreaDescriptionLimit)
            return valueTooLong(Setting::FileAreaDescription);
        if (holdsControl(*areaDescription.text))
            return holdsControlError(Setting::FileAreaDescription);
        settings.fileAreaDescription = *areaDescription.text;
    }
    const Lookup description = lookUp(reader, Setting::FileDescription);
    if (description.hasValue()) {
        if (description.cut)
            return valueTooLong(Setting::FileDescription);
        if (holdsControl(*description.text))
            return holdsControlError(Setting::FileDescription);
        settings.fileDescription = *description.text;
    }
    return Status::ok();
}

// Announcements go with a file echo, into one echo at one uplink: the two keys come together.
Status readAnnouncement(SettingsContext& context) {
    config::KeyedSnapshot& reader = context.reader;
    RunSettings& settings = context.settings;
    const Lookup area = lookUp(reader, Setting::AnnounceArea);
    const Lookup to = lookUp(reader, Setting::AnnounceTo);
    if (!area.hasValue() && !to.hasValue())
        return Status::ok();
    if (!area.hasValue())
        return configurationError(settingKey(Setting::AnnounceTo) + " needs " +
                                  settingKey(Setting::AnnounceArea));
    if (settings.fileArea.empty())
        return configurationError(settingKey(Setting::AnnounceArea) + " needs " +
                                  settingKey(Setting::FileArea));
    if (Status status = checkAreaTag(Setting::AnnounceArea, area); status.isFatal())
        return status;
    if (!to.hasValue())
        return configurationError(settingKey(Setting::AnnounceArea) + " needs " +
                                  settingKey(Setting::AnnounceTo));
    const std::optional<FidoAddress> uplink = strictAddress(*to.text);
    if (!uplink || (uplink->getZone() == 0 && settings.outboundZone == 0))
        return configurationError(settingKey(Setting::AnnounceTo) + " is no address");
    settings.announceArea = *area.text;
    settings.announceTo = *to.text;
    return Status::ok();
}

// Optional when the run sends into the outbound.
Status readMessageDirectory(SettingsContext& context) {
    const Lookup lookup = lookUp(context.reader, Setting::MessageDir);
    RunSettings& settings = context.settings;
    if (!lookup.hasValue() && !settings.outboundDirectory.empty())
        return Status::ok();
    if (!lookup.hasValue())
        return configurationError(settingKey(Setting::MessageDir) + " mandatory");
    settings.messageDirectory = withTrailingSeparator(*lookup.text);
    settings.messageSearchPattern = settings.messageDirectory + "*.msg";
    if (lookup.cut || settings.messageDirectory.size() + kLongestMessageFileName > kMaxPathLength)
        return valueTooLong(Setting::MessageDir);
    if (holdsControl(settings.messageDirectory))
        return holdsControlError(Setting::MessageDir);
    return Status::ok();
}

// Where the scanned files are, as each kind of run names them. A stored subject separates its
// paths by blanks, so in a run that writes only stored messages a blank in the directory
// would split a path; the outbound names each file by its host path, which must stay in the
// scan directory the sysop named.
Status readFilePlaces(SettingsContext& context) {
    RunSettings& settings = context.settings;
    const bool storedOnly = settings.outboundDirectory.empty();
    if (storedOnly) {
        if (settings.scanDirectory.find(' ') != std::string::npos)
            return configurationError(settingKey(Setting::ScanDir) + " holds a blank");
        if (settings.fileDirectory.find(' ') != std::string::npos)
            return configurationError(settingKey(Setting::ScanPattern) + " holds a blank");
        return Status::ok();
    }
    // Where SCAN_DIR itself was refused (the check reads on past it), there is no place.
    if (settings.fileDirectory.compare(0, settings.scanDirectory.size(), settings.scanDirectory) !=
        0)
        return Status::ok();
    if (leadsOutOfDirectory(settings.fileDirectory.substr(settings.scanDirectory.size())))
        return configurationError(settingKey(Setting::ScanPattern) + " leads out of " +
                                  settingKey(Setting::ScanDir));
    settings.fileHostDirectory = hostDirectoryPath(settings.fileDirectory);
    if (holdsControl(settings.fileHostDirectory))
        return holdsControlError(Setting::ScanDir);
    return Status::ok();
}

Status readDestinationList(SettingsContext& context) {
    return readDestinations(context.reader, context.settings.destinations);
}

// In the outbound every destination names the folder and files of one node, so one that does
// not parse, or parses to zone 0, is refused. In either mode a destination given twice (in
// any of its spellings) is sent to once, under the first one's name.
Status settleDestinations(SettingsContext& context) {
    RunSettings& settings = context.settings;
    const bool withOutbound = !settings.outboundDirectory.empty();
    const std::int16_t defaultZone =
        withOutbound ? settings.outboundZone : FidoAddress(settings.fromAddress.c_str()).getZone();
    std::vector<Destination> kept;
    std::vector<std::pair<std::string, std::size_t>> seen; // key and occurrence of each kept
    for (std::size_t n = 0; n < settings.destinations.size(); ++n) {
        const Destination& destination = settings.destinations[n];
        const std::string occurrence = std::to_string(n + 1);
        const std::optional<FidoAddress> address = strictAddress(destination.address);
        if (withOutbound && (!address || (address->getZone() == 0 && defaultZone == 0)))
            return configurationError(settingKey(Setting::ToAddress) + " " + occurrence +
                                      " is no address");
        if (!address) {
            const FidoAddress read(destination.address.c_str());
            settings.destinationNotes.push_back(
                settingKey(Setting::ToAddress) + " " + occurrence + " (" + destination.address +
                ") is no address: a run writes its messages all the same, to zone " +
                std::to_string(read.getZone()) + ", net " + std::to_string(read.getNet()) +
                ", node " + std::to_string(read.getNode()) + ", point " +
                std::to_string(read.getPoint()));
        }
        const std::string key = destinationKey(destination.address, defaultZone);
        const auto first = std::find_if(seen.begin(), seen.end(),
                                        [&](const auto& entry) { return entry.first == key; });
        if (first != seen.end()) {
            const Destination& firstKept = kept[static_cast<std::size_t>(first - seen.begin())];
            settings.destinationNotes.push_back(
                settingKey(Setting::ToAddress) + " " + occurrence + " (" + destination.address +
                ") repeats " + settingKey(Setting::ToAddress) + " " +
                std::to_string(first->second) + " (" + firstKept.address +
                "): a run sends to it once, to " + firstKept.userName);
            continue;
        }
        seen.emplace_back(key, n + 1);
        kept.push_back(destination);
    }
    settings.destinations = std::move(kept);
    return Status::ok();
}

Status readLetterFile(SettingsContext& context) {
    return readLetter(context.reader, context.settings.letterFile, context.settings.letter);
}

// The switches of the directory walk: they are only looked up, and cannot be refused. The
// lock wait comes from the environment, the one place it is read.
// A week is the longest rest a file is asked for: a longer one is a mistake that would keep
// every file back, and seconds past it would not fit a check's sentence as a person reads it.
constexpr std::int64_t kLongestFileAge = 7 * 24 * 3600;

// A plain decimal number of seconds, 0 to a week.
Status readMinFileAge(config::KeyedSnapshot& reader, RunSettings& settings) {
    const Lookup lookup = lookUp(reader, Setting::MinFileAge);
    if (!lookup.hasValue())
        return Status::ok();
    const std::optional<std::int64_t> seconds = plainDecimal(*lookup.text);
    if (!seconds || *seconds > kLongestFileAge)
        return configurationError(settingKey(Setting::MinFileAge) +
                                  " is no number of seconds from 0 to 604800");
    settings.minFileAge = std::chrono::seconds(*seconds);
    return Status::ok();
}

Status readWalkSwitches(SettingsContext& context) {
    context.settings.withFileList = lookUp(context.reader, Setting::AddFileList).isYes();
    context.settings.longNames = lookUp(context.reader, Setting::LongNames).isYes();
    context.settings.lockWait = lockWait();
    if (Status status = readMinFileAge(context.reader, context.settings); status.isFatal())
        return status;
    // A hatch of long names adds a node's folder of aliases and an alias below a node's files.
    const RunSettings& settings = context.settings;
    if (settings.longNames && !settings.fileArea.empty() &&
        settings.outboundDirectory.size() + fido::kLongestAliasAddition > kMaxPathLength)
        return valueTooLong(Setting::OutboundDir);
    return Status::ok();
}

using SettingStep = Status (*)(SettingsContext&);

// The run's order: the lines of a bad configuration come in this order.
constexpr SettingStep kSettingSteps[] = {
    readLogFile,          readScanPattern,   readOrigin,       readFromUserName,
    readDestinationList,  readRescanRequest, readPriority,     readLetterFile,
    readOutbound,         readFileArea,      readAnnouncement, settleDestinations,
    readMessageDirectory, readFilePlaces,    readWalkSwitches,
};

} // namespace

// The mailer knows no drive letters and no case folding: a flow file names each file by its
// absolute host path, every component as the host spells it. Ends in the host's separator.
std::string hostDirectoryPath(const std::string& dosDirectory) {
    std::string hostPath;
    if (!platform::resolvePath(dosDirectory, hostPath))
        hostPath = dosDirectory;
    std::string workingDirectory;
    if (!platform::isAbsoluteHostPath(hostPath) && platform::workingDirectory(workingDirectory))
        hostPath = platform::joinHostPath(workingDirectory, hostPath == "." ? "" : hostPath);
    return platform::withTrailingHostSeparator(hostPath);
}

std::string subjectDirectory(const RunSettings& settings) {
    const bool outboundOnly =
        !settings.outboundDirectory.empty() && settings.messageDirectory.empty();
    return outboundOnly ? std::string() : settings.fileDirectory;
}

Status readSettings(config::KeyedSnapshot& reader, const std::string& programPath,
                    RunSettings& settings, Warnings& warnings, AfterFatal afterFatal) {
    SettingsContext context{reader, programPath, settings, warnings};
    Status first = Status::ok();
    for (const SettingStep step : kSettingSteps) {
        Status status = step(context);
        if (!status.isFatal() || first.isFatal())
            continue;
        if (afterFatal == AfterFatal::Stop)
            return status;
        first = std::move(status);
    }
    return first;
}

namespace {

bool beginsWithWord(const std::string& value, const std::string& word) {
    return value.size() >= word.size() &&
           text::equalsIgnoringAsciiCase(value.substr(0, word.size()), word);
}

} // namespace

std::optional<std::uint16_t> priorityBits(const std::string& value) {
    if (beginsWithWord(value, "HOLD"))
        return fido::attribute::kHoldForPickup;
    if (beginsWithWord(value, "CRASH"))
        return fido::attribute::kCrash;
    if (beginsWithWord(value, "NORMAL"))
        return std::uint16_t{0};
    return std::nullopt;
}

namespace {

constexpr std::size_t kAddressTextLimit = 22;
constexpr std::size_t kUserNameLimit = 36;
constexpr std::size_t kTicPasswordLimit = 8;

} // namespace

Status readDestinations(config::KeyedSnapshot& reader, std::vector<Destination>& destinations) {
    constexpr int kLastOccurrence = std::numeric_limits<std::int16_t>::max();
    for (int n = 1; n <= kLastOccurrence; ++n) {
        const std::int16_t occurrence = static_cast<std::int16_t>(n);
        const Lookup address = lookUp(reader, Setting::ToAddress, occurrence);
        if (!address.hasValue())
            return n == 1 ? configurationError(settingKey(Setting::ToAddress) + " mandatory")
                          : Status::ok();
        if (address.text->size() > kAddressTextLimit)
            return valueTooLong(Setting::ToAddress);
        const Lookup userName = lookUp(reader, Setting::ToUserName, occurrence);
        const Lookup ticPassword = lookUp(reader, Setting::TicPassword, occurrence);
        if (ticPassword.hasValue() &&
            (ticPassword.cut || ticPassword.text->size() > kTicPasswordLimit))
            return valueTooLong(Setting::TicPassword);
        if (ticPassword.hasValue() && holdsControl(*ticPassword.text))
            return holdsControlError(Setting::TicPassword);
        destinations.push_back({*address.text, userName.text.value_or("").substr(0, kUserNameLimit),
                                ticPassword.hasValue() ? *ticPassword.text : ""});
    }
    return Status::ok();
}

namespace {

constexpr const char* kDefaultLetterFile = "talven.msg";

} // namespace

Status readLetter(config::KeyedSnapshot& reader, std::string& fileName, std::string& letter) {
    const Lookup lookup = lookUp(reader, Setting::LetterFile);
    fileName = lookup.hasValue() ? *lookup.text : kDefaultLetterFile;
    if (lookup.cut || !fitsPathBuffer(fileName))
        return valueTooLong(Setting::LetterFile);
    if (holdsControl(fileName))
        return holdsControlError(Setting::LetterFile);
    platform::File file(fileName, platform::FileMode::ReadBinary);
    std::vector<char> bytes(kTextLimit);
    std::size_t length = 0;
    while (file.isOpen() && length < bytes.size()) {
        const std::size_t got = file.read(bytes.data() + length, bytes.size() - length);
        if (got == 0)
            break;
        length += got;
    }
    // A file that opens but cannot be read (a directory, say) is of no more use than one that
    // does not open.
    if (!file.isOpen() || file.failed())
        return Status::fatal("Error opening " + settingKey(Setting::LetterFile) + ": " + fileName);
    const char* const start = bytes.data();
    letter.assign(start, std::find(start, start + length, '\0'));
    return Status::ok();
}

} // namespace driver
