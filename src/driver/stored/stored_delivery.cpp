#include "driver/stored/stored_delivery.h"

namespace driver {

StoredDelivery::StoredDelivery(FidoMessage& message, const RunSettings& settings,
                               StoredFiles& files)
    : message_(message), destinations_(settings.destinations), files_(files) {}

Status StoredDelivery::take(const FileBatch& batch) {
    message_.setSubject(batch.subject().c_str());
    message_.setText(batch.text().c_str());
    for (const Destination& destination : destinations_) {
        addressTo(message_, destination, FidoAddress(destination.address.c_str()));
        if (Status status = files_.numberLeft(); status.isFatal())
            return status;
        if (Status status = files_.write(message_, files_.nextPath()); status.isFatal())
            return status;
    }
    return Status::ok();
}

} // namespace driver
