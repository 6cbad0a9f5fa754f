#include "driver/batch_writer.h"

#include "driver/message_numbering.h"
#include "fido/fido_address.h"
#include "fido/fido_message.h"

namespace talven {

Status messageWriteFailed() {
    return Status::fatal(
        "Error writing message. Check the MESSAGE_DIR entry in the configuration file.");
}

BatchWriter::BatchWriter(FidoMessage& message, const RunSettings& settings, int lastNumber)
    : message_(message), destinations_(settings.destinations),
      messageDirectory_(settings.messageDirectory), lastNumber_(lastNumber) {}

Status BatchWriter::write(const FileBatch& batch) {
    message_.setSubject(batch.subject().c_str());
    message_.setText(batch.text().c_str());
    for (const Destination& destination : destinations_) {
        if (Status status = writeFor(destination); status.isFatal())
            return status;
    }
    return Status::ok();
}

// The address's error is not looked at: a text that is no proper address still gives the
// numbers it supplies, and the message is written all the same.
Status BatchWriter::writeFor(const Destination& destination) {
    const FidoAddress address(destination.address.c_str());
    message_.setDestination(address);
    message_.makeIntl();
    message_.makeTopt();
    message_.makeFmpt();
    message_.setToName(destination.userName.c_str());
    if (lastNumber_ >= kLastMessageNumber)
        return messageNumberLimitReached();
    ++lastNumber_;
    const std::string path = messageDirectory_ + std::to_string(lastNumber_) + ".msg";
    message_.writeStored(path.c_str());
    if (message_.getError() != 0)
        return messageWriteFailed();
    return Status::ok();
}

} // namespace talven
