/*
 * Turns a batch into one stored message per destination by reusing a single message object:
 * subject and text are set once, then each pass readdresses it and writes it out.
 */
#include "driver/stored/stored_delivery.h"

namespace driver {

StoredDelivery::StoredDelivery(FidoMessage& message, const RunSettings& settings,
                               StoredFiles& files)
    : message_(message), destinations_(settings.destinations), files_(files) {
    // Each message goes to the same few addresses: they are read once.
    for (const Destination& destination : destinations_)
        addresses_.emplace_back(destination.address.c_str());
}

Status StoredDelivery::take(const FileBatch& batch) {
    message_.setSubject(batch.subject().c_str());
    message_.setText(batch.text().c_str());
    for (std::size_t i = 0; i < destinations_.size(); ++i) {
        // addresses_[i] was built from destinations_[i], so the referenced list must keep its size
        // and order after construction.
        addressTo(message_, destinations_[i], addresses_[i]);
        if (Status status = files_.numberLeft(); status.isFatal())
            return status;
        if (Status status = files_.write(message_, files_.nextPath()); status.isFatal())
            return status;
    }
    return Status::ok();
}

} // namespace driver
