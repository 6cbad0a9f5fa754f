// A way of delivering the new files (stored netmail, netmail in the outbound, a file echo) as
// the walk and its commit points see it: it admits a file to a batch, takes each finished
// batch, and writes at a commit point what it kept, before the batches' files are logged.
#pragma once

#include "driver/run/status.h"
#include "driver/walk/file_batch.h"
#include "platform/directory_scan.h"

#include <cstddef>

namespace driver {

class Delivery {
  public:
    virtual ~Delivery() = default;

    // Whether the file may join a batch; a way that refuses one has warned why, and the next
    // run offers it again.
    virtual bool admit(const platform::DirectoryEntry&) { return true; }
    // A finished batch, for every destination: written now, or kept for the next commit
    // point. Fatal when a destination cannot be written for; what was written before stays.
    virtual Status take(const FileBatch& batch) = 0;
    // Bytes kept for the next commit point.
    virtual std::size_t waitingBytes() const { return 0; }
    // Writes what it kept. Fatal when it cannot all be written (what was written before the
    // failure stays); nothing is kept any more either way.
    virtual Status commit() { return Status::ok(); }
    // After a commit point: `recorded` tells whether its files reached the sent-file log.
    // What a way held back until then (an announcement of them) goes out now, or goes.
    virtual Status afterRecorded(bool /*recorded*/) { return Status::ok(); }
};

} // namespace driver
