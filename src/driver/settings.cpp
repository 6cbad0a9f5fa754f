/*
 * Turns the configuration into the run's settings and fills the message fields that come from
 * them. The steps run in a fixed order, and the first fatal status ends the reading, so the order
 * decides which of several problems is reported. Later steps use what earlier ones left: the
 * origin supplies the default outbound zone, and a filled outbound directory makes the message
 * directory optional. Settings are stored as they are read, some before their length check, so
 * after a fatal status the results are only partly filled and must not be used.
 */
#include "driver/settings.h"

#include "config/keyed_snapshot.h"
#include "driver/config_lookup.h"
#include "driver/decimal_number.h"
#include "driver/destinations.h"
#include "driver/dos_paths.h"
#include "driver/letter.h"
#include "driver/priority.h"
#include "driver/scan_dir.h"
#include "driver/version.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/host_fs.h"

namespace talven {

namespace {

// The longest name a message file can have: the last number and the extension.
constexpr std::size_t kLongestMessageFileName = sizeof("32767.msg") - 1;

Status readLogFile(KeyedSnapshot& reader, const std::string& programPath, std::string& logFile) {
    const Lookup lookup = lookUp(reader, "LOG_FILE");
    // A key that is present but empty gets the default, just like a missing one. The check below
    // covers the default too, so a program path that is too long is reported under LOG_FILE.
    logFile = lookup.hasValue() ? *lookup.text : host::replaceExtension(programPath, ".LOG");
    if (lookup.cut || !fitsPathBuffer(logFile))
        return valueTooLong("LOG_FILE");
    return Status::ok();
}

Status readScanPattern(KeyedSnapshot& reader, RunSettings& settings) {
    const Lookup directory = lookUp(reader, "SCAN_DIR");
    if (directory.cut)
        return valueTooLong("SCAN_DIR");
    const Status status =
        resolveScanDirectory(directory.hasValue() ? *directory.text : "", settings.scanDirectory);
    if (status.isFatal())
        return status;
    const Lookup pattern = lookUp(reader, "SCAN_PATTERN");
    // The two texts are joined without a separator, so the directory must already be resolved and
    // end in one. The length limit applies to the joined path: a directory of 250 characters and a
    // pattern of 10 make 260, one over the limit of 259, though each fits alone.
    settings.scanPattern = settings.scanDirectory + (pattern.hasValue() ? *pattern.text : "*.*");
    if (pattern.cut || !fitsPathBuffer(settings.scanPattern))
        return valueTooLong("SCAN_PATTERN");
    return Status::ok();
}

// An address text that is empty after construction was refused, or was too long to keep.
Status readOrigin(KeyedSnapshot& reader, std::optional<FidoAddress>& origin) {
    const Lookup lookup = lookUp(reader, "FROM_ADDRESS");
    // A missing key may still carry the reader's not-found text, so `found` decides whether the
    // text is used; otherwise that text would be parsed as an address.
    origin.emplace(lookup.found ? lookup.text->c_str() : "");
    if (!lookup.found || origin->getText()[0] == '\0')
        return configurationError("FROM_ADDRESS mandatory");
    return Status::ok();
}

void readFromUserName(KeyedSnapshot& reader, FidoMessage& message) {
    const Lookup lookup = lookUp(reader, "FROM_USER_NAME");
    message.setFromName(lookup.found ? lookup.text->c_str() : "");
    // The test looks at what the message kept, not at the lookup, so a missing key, an empty value
    // and a name the message left empty all end with the program's name.
    if (message.getFromName()[0] == '\0')
        message.setFromName(kProgramName);
}

Status readRescanRequest(KeyedSnapshot& reader, RunSettings& settings) {
    // Any value other than Yes turns the rescan off without an error, and DBRIDGE_DIR is then not
    // looked up, so a bad value there goes unreported.
    settings.rescanRequested = lookUp(reader, "INIT_SCAN").isYes();
    if (!settings.rescanRequested)
        return Status::ok();
    const Lookup lookup = lookUp(reader, "DBRIDGE_DIR");
    if (!lookup.hasValue())
        return configurationError("DBRIDGE_DIR mandatory with INIT_SCAN = Yes");
    // `C:\DB` gives `C:\DB\DBRIDGE.RSN`. The length is checked on this full path, since a
    // directory that fits alone may not fit with the file name added.
    settings.rescanFlagPath = withTrailingSeparator(*lookup.text) + "DBRIDGE.RSN";
    if (lookup.cut || !fitsPathBuffer(settings.rescanFlagPath))
        return valueTooLong("DBRIDGE_DIR");
    return Status::ok();
}

// A missing key is refused only after its not-found text has been compared, so that it gets
// the warning line before the error line.
Status readPriority(KeyedSnapshot& reader, std::uint16_t& priority) {
    const Lookup lookup = lookUp(reader, "PRIORITY");
    // With no text at all there is nothing to compare, so this case ends without the warning line.
    if (!lookup.text)
        return configurationError();
    const std::optional<std::uint16_t> bits = priorityBits(*lookup.text);
    if (!bits)
        host::consoleLine("Unrecognized netmail priority. Setting priority to NORMAL.");
    // An unknown word is not fatal: it gives 0, which adds no bits to the message attribute. Only
    // a missing key is refused, and that test must stay below the warning.
    priority = bits.value_or(0);
    if (!lookup.found)
        return configurationError();
    return Status::ok();
}

// Sets the fields that do not depend on a destination or on a file. The priority bits are added to
// the three fixed attribute flags, so a priority of 0 leaves just those three.
void setSharedFields(FidoMessage& message, const FidoAddress& origin, const FidoDate& date,
                     std::uint16_t priority) {
    message.setDate(date);
    message.setTimesRead(0);
    message.setOrigin(origin);
    message.setCost(0);
    message.setReplyTo(0);
    message.setAttribute(FidoMessage::kPrivate | FidoMessage::kFileAttached | FidoMessage::kLocal |
                         priority);
    message.setNextReply(0);
    message.makePid(kProgramName);
}

// The longest path the outbound adds below OUTBOUND_DIR: a zone sibling's suffix, a point
// folder and a point's file.
constexpr std::size_t kLongestOutboundAddition = sizeof(".fff/ffffffff.pnt/0000ffff.bsy") - 1;
// A longer password is refused, not shortened to fit.
constexpr std::size_t kPacketPasswordLimit = 8;

// OUTBOUND_DIR is kept as the host path it names, which must be a directory: the outbound's
// folders and files are made below it, and never a directory of that name.
Status readOutboundDirectory(KeyedSnapshot& reader, RunSettings& settings) {
    const Lookup lookup = lookUp(reader, "OUTBOUND_DIR");
    if (!lookup.hasValue())
        return Status::ok();
    std::string hostPath;
    // The directory test relies on the path that `resolvePath` fills in, so the order of the two
    // calls matters.
    if (!host::resolvePath(*lookup.text, hostPath) || !host::isHostDirectory(hostPath))
        return configurationError("OUTBOUND_DIR not found");
    // The size test keeps the root directory: `/srv/out//` becomes `/srv/out`, but `/` stays `/`.
    while (hostPath.size() > 1 && hostPath.back() == '/')
        hostPath.pop_back();
    // A relative path is made absolute, so the stored path no longer depends on the working
    // directory. A value such as `./` has been stripped to `.` by now and is joined as an empty
    // name, which keeps a `/.` out of the result; a separator left at the end by the join is then
    // removed.
    if (hostPath.front() != '/') {
        std::string workingDirectory;
        if (!host::workingDirectory(workingDirectory))
            return configurationError("OUTBOUND_DIR not found");
        hostPath = host::joinHostPath(workingDirectory, hostPath == "." ? "" : hostPath);
        if (hostPath.size() > 1 && hostPath.back() == '/')
            hostPath.pop_back();
    }
    settings.outboundDirectory = hostPath;
    // The limit is measured on the absolute host path, not on the text in the configuration. The
    // longest addition is 30 characters, so a path of 229 characters is accepted and one of 230 is
    // refused.
    if (lookup.cut || hostPath.size() + kLongestOutboundAddition > kMaxPathLength)
        return valueTooLong("OUTBOUND_DIR");
    return Status::ok();
}

// A plain decimal zone number from 1 to 65535 (kept as its 16-bit word, as addresses keep
// theirs); without it, the zone of FROM_ADDRESS.
Status readOutboundZone(KeyedSnapshot& reader, const FidoAddress& origin, RunSettings& settings) {
    // The default is stored first, so a missing or empty key can simply return. The origin must
    // have been read by then.
    settings.outboundZone = origin.getZone();
    const Lookup lookup = lookUp(reader, "OUTBOUND_ZONE");
    if (!lookup.hasValue())
        return Status::ok();
    const std::string& text = *lookup.text;
    const std::optional<std::int64_t> zone = leadingDecimal(text);
    // The whole text must be digits, because a leading number alone would let `2x` pass as zone 2.
    // Signs and blanks are refused as well.
    const bool plain = text.find_first_not_of("0123456789") == std::string::npos;
    if (!plain || !zone || *zone < 1 || *zone > 65535)
        return configurationError("OUTBOUND_ZONE is no zone number");
    // Zones above 32767 become negative in the signed word: 40000 is kept as -25536. Convert back
    // through `std::uint16_t` before printing one.
    settings.outboundZone = static_cast<std::int16_t>(static_cast<std::uint16_t>(*zone));
    return Status::ok();
}

Status readPacketPassword(KeyedSnapshot& reader, RunSettings& settings) {
    const Lookup lookup = lookUp(reader, "PACKET_PASSWORD");
    if (!lookup.hasValue())
        return Status::ok();
    if (lookup.cut || lookup.text->size() > kPacketPasswordLimit)
        return valueTooLong("PACKET_PASSWORD");
    settings.packetPassword = *lookup.text;
    return Status::ok();
}

// The outbound's settings are read only when OUTBOUND_DIR is set.
Status readOutbound(KeyedSnapshot& reader, const FidoAddress& origin, RunSettings& settings) {
    if (Status status = readOutboundDirectory(reader, settings); status.isFatal())
        return status;
    // An empty directory here means that the key is missing or empty, since a bad one has already
    // returned a fatal status.
    if (settings.outboundDirectory.empty())
        return Status::ok();
    if (Status status = readOutboundZone(reader, origin, settings); status.isFatal())
        return status;
    return readPacketPassword(reader, settings);
}

// Optional when the run sends into the outbound.
Status readMessageDirectory(KeyedSnapshot& reader, RunSettings& settings) {
    const Lookup lookup = lookUp(reader, "MESSAGE_DIR");
    // This reads the result of the outbound step, so it must run after it. The message directory
    // and its search pattern then stay as they were.
    if (!lookup.hasValue() && !settings.outboundDirectory.empty())
        return Status::ok();
    if (!lookup.hasValue())
        return configurationError("MESSAGE_DIR mandatory");
    settings.messageDirectory = withTrailingSeparator(*lookup.text);
    settings.messageSearchPattern = settings.messageDirectory + "*.msg";
    // The longest file name, `32767.msg`, takes 9 characters, so the directory may have 250 with
    // its separator. The search pattern adds only 5 and needs no check of its own.
    if (lookup.cut || settings.messageDirectory.size() + kLongestMessageFileName > kMaxPathLength)
        return valueTooLong("MESSAGE_DIR");
    return Status::ok();
}

} // namespace

// The objects are created here in step with the reading: the message must exist before the
// sender's name is stored in it, and the shared fields need the origin, the creation time and the
// priority. Keep these dependencies when adding or moving a step.
Status readSettings(KeyedSnapshot& reader, const std::string& programPath, RunSettings& settings,
                    MessageObjects& objects) {
    if (Status status = readLogFile(reader, programPath, settings.logFile); status.isFatal())
        return status;
    if (Status status = readScanPattern(reader, settings); status.isFatal())
        return status;
    objects.message.emplace();
    if (Status status = readOrigin(reader, objects.origin); status.isFatal())
        return status;
    readFromUserName(reader, *objects.message);
    if (Status status = readDestinations(reader, settings.destinations); status.isFatal())
        return status;
    if (Status status = readRescanRequest(reader, settings); status.isFatal())
        return status;
    if (Status status = readPriority(reader, settings.priority); status.isFatal())
        return status;
    objects.creationTime.emplace();
    setSharedFields(*objects.message, *objects.origin, *objects.creationTime, settings.priority);
    if (Status status = readLetter(reader, settings.letter); status.isFatal())
        return status;
    if (Status status = readOutbound(reader, *objects.origin, settings); status.isFatal())
        return status;
    return readMessageDirectory(reader, settings);
}

} // namespace talven
