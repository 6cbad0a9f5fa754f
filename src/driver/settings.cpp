#include "driver/settings.h"

#include "config/keyed_snapshot.h"
#include "driver/config_lookup.h"
#include "driver/destinations.h"
#include "driver/dos_paths.h"
#include "driver/letter.h"
#include "driver/priority.h"
#include "driver/scan_dir.h"
#include "driver/version.h"
#include "platform/console.h"
#include "platform/dos_path.h"

namespace talven {

namespace {

// The longest name a message file can have: the last number and the extension.
constexpr std::size_t kLongestMessageFileName = sizeof("32767.msg") - 1;

Status readLogFile(KeyedSnapshot& reader, const std::string& programPath, std::string& logFile) {
    const Lookup lookup = lookUp(reader, "LOG_FILE");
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
    settings.scanPattern = settings.scanDirectory + (pattern.hasValue() ? *pattern.text : "*.*");
    if (pattern.cut || !fitsPathBuffer(settings.scanPattern))
        return valueTooLong("SCAN_PATTERN");
    return Status::ok();
}

// An address text that is empty after construction was refused, or was too long to keep.
Status readOrigin(KeyedSnapshot& reader, std::optional<FidoAddress>& origin) {
    const Lookup lookup = lookUp(reader, "FROM_ADDRESS");
    origin.emplace(lookup.found ? lookup.text->c_str() : "");
    if (!lookup.found || origin->getText()[0] == '\0')
        return configurationError("FROM_ADDRESS mandatory");
    return Status::ok();
}

void readFromUserName(KeyedSnapshot& reader, FidoMessage& message) {
    const Lookup lookup = lookUp(reader, "FROM_USER_NAME");
    message.setFromName(lookup.found ? lookup.text->c_str() : "");
    if (message.getFromName()[0] == '\0')
        message.setFromName(kProgramName);
}

Status readRescanRequest(KeyedSnapshot& reader, RunSettings& settings) {
    settings.rescanRequested = lookUp(reader, "INIT_SCAN").isYes();
    if (!settings.rescanRequested)
        return Status::ok();
    const Lookup lookup = lookUp(reader, "DBRIDGE_DIR");
    if (!lookup.hasValue())
        return configurationError("DBRIDGE_DIR mandatory with INIT_SCAN = Yes");
    settings.rescanFlagPath = withTrailingSeparator(*lookup.text) + "DBRIDGE.RSN";
    if (lookup.cut || !fitsPathBuffer(settings.rescanFlagPath))
        return valueTooLong("DBRIDGE_DIR");
    return Status::ok();
}

// A missing key is refused only after its not-found text has been compared, so that it gets
// the warning line before the error line.
Status readPriority(KeyedSnapshot& reader, std::uint16_t& priority) {
    const Lookup lookup = lookUp(reader, "PRIORITY");
    if (!lookup.text)
        return configurationError();
    const std::optional<std::uint16_t> bits = priorityBits(*lookup.text);
    if (!bits)
        host::consoleLine("Unrecognized netmail priority. Setting priority to NORMAL.");
    priority = bits.value_or(0);
    if (!lookup.found)
        return configurationError();
    return Status::ok();
}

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

Status readMessageDirectory(KeyedSnapshot& reader, RunSettings& settings) {
    const Lookup lookup = lookUp(reader, "MESSAGE_DIR");
    if (!lookup.hasValue())
        return configurationError("MESSAGE_DIR mandatory");
    settings.messageDirectory = withTrailingSeparator(*lookup.text);
    settings.messageSearchPattern = settings.messageDirectory + "*.msg";
    if (lookup.cut || settings.messageDirectory.size() + kLongestMessageFileName > kMaxPathLength)
        return valueTooLong("MESSAGE_DIR");
    return Status::ok();
}

} // namespace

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
    return readMessageDirectory(reader, settings);
}

} // namespace talven
