/*
 * Builds the run's netmail message in two stages and numbers its stored files. messageTemplate
 * fills in what no destination changes, and addressTo then sets the receiving side. StoredFiles
 * hands out a path apart from writing to it, so a number can be reserved early and its file
 * written later.
 */
#include "driver/mail/netmail_message.h"

#include "driver/settings/numbering.h"
#include "driver/settings/setting_table.h"
#include "fido/attributes.h"
#include "fido/error_codes.h"
#include "fido/fido_date.h"
#include "fido/version.h"

namespace driver {

FidoMessage messageTemplate(const RunSettings& settings) {
    FidoMessage message;
    message.setFromName(settings.fromUserName.c_str());
    if (message.getFromName()[0] == '\0')
        message.setFromName(fido::kProgramName);
    message.setDate(FidoDate());
    message.setTimesRead(0);
    message.setOrigin(FidoAddress(settings.fromAddress.c_str()));
    message.setCost(0);
    message.setReplyTo(0);
    message.setAttribute(fido::attribute::kPrivate | fido::attribute::kFileAttached |
                         fido::attribute::kLocal | settings.priority);
    message.setNextReply(0);
    message.makePid(fido::kProgramName);
    return message;
}

Status messageWriteFailed() {
    return Status::fatal("Error writing message. Check the " + settingKey(Setting::MessageDir) +
                         " entry in the configuration file.");
}

void addressTo(FidoMessage& message, const Destination& destination, const FidoAddress& address) {
    message.setDestination(address);
    // These calls take no address and work from the message itself, so the destination is set
    // before them.
    message.makeIntl();
    message.makeTopt();
    message.makeFmpt();
    message.setToName(destination.userName.c_str());
}

StoredFiles::StoredFiles(std::string messageDirectory, int lastNumber,
                         platform::PathResolver* resolver)
    : directory_(std::move(messageDirectory)), lastNumber_(lastNumber), resolver_(resolver) {}

Status StoredFiles::numberLeft() const {
    // A last number equal to the limit already counts as full, as the next would pass it.
    return exist() && lastNumber_ >= kLastMessageNumber ? messageNumberLimitReached()
                                                        : Status::ok();
}

std::string StoredFiles::nextPath() {
    // The limit is not checked here, so numberLeft comes first. After 41 this gives 42.msg, and
    // the number stays used even if nothing is written.
    return directory_ + std::to_string(++lastNumber_) + ".msg";
}

Status StoredFiles::write(FidoMessage& message, const std::string& path) const {
    message.writeStored(path.c_str(), resolver_);
    if (message.getError() != fido::kNoError)
        return messageWriteFailed();
    return Status::ok();
}

} // namespace driver
