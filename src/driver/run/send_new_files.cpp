#include "driver/run/send_new_files.h"

#include "driver/file_echo/file_echo_delivery.h"
#include "driver/mail/netmail_message.h"
#include "driver/outbound/outbound_delivery.h"
#include "driver/settings/numbering.h"
#include "driver/stored/stored_delivery.h"
#include "driver/walk/new_files.h"
#include "platform/path_resolver.h"

#include <memory>
#include <vector>

namespace driver {

namespace {

// The way the settings choose: a file echo with FILE_AREA, the outbound with OUTBOUND_DIR,
// stored netmail without.
std::unique_ptr<Delivery> chosenWay(const RunSettings& settings, FidoMessage& message,
                                    StoredFiles& files, Warnings& warnings, SentLog& log) {
    if (!settings.fileArea.empty())
        return std::make_unique<FileEchoDelivery>(message, settings, files, warnings, log);
    if (!settings.outboundDirectory.empty())
        return std::make_unique<OutboundDelivery>(message, settings, files, warnings);
    return std::make_unique<StoredDelivery>(message, settings, files);
}

} // namespace

Status sendNewFiles(const RunSettings& settings, FidoMessage& message, Warnings& warnings,
                    bool& notAllRecorded) {
    const bool withMessages = !settings.messageDirectory.empty();
    const int highestNumber =
        withMessages ? highestMessageNumber(settings.messageSearchPattern) : 0;
    std::vector<platform::ScannedLink> links;
    platform::DirectoryScan scan(settings.scanPattern, scanNameRule(settings), nullptr, &links);
    warnOfLinksByOthers(links, warnings);
    // Thousands of messages are created in the message directory: it is found on the host
    // and listed once.
    platform::PathResolver resolver;
    if (withMessages)
        resolver.settle(settings.messageDirectory);
    StoredFiles files(settings.messageDirectory, highestNumber, &resolver);
    SentLog sentLog(settings.logFile, warnings, settings.longNames);
    std::vector<std::unique_ptr<Delivery>> ways;
    ways.push_back(chosenWay(settings, message, files, warnings, sentLog));
    std::vector<PendingLog::Written> written;
    if (withMessages)
        written.push_back({settings.messageDirectory, messageWriteFailed});
    if (!settings.outboundDirectory.empty())
        written.push_back({settings.outboundDirectory, outboundWriteFailed});
    PendingLog pending(sentLog, written);
    DeliveryOutlet outlet(ways, pending);

    const Status walked = walkNewFiles(settings, scan, sentLog, outlet, warnings);
    // A fatal error still records the batches that went out before it.
    const Status committed = outlet.commit();
    notAllRecorded = sentLog.failedToRecord();
    return walked.isFatal() ? walked : committed;
}

} // namespace driver
