// Making written files durable: what a run records as sent must be on stable storage first, so
// that no crash can leave a log line whose message is gone.
#pragma once

#include <string>

namespace platform {

class StorageFlush {
  public:
    // Watches the file system that holds the directory at the DOS path. Write errors that the
    // host reports later, at its own write-back, count from here on.
    explicit StorageFlush(const std::string& dosDirectory);
    ~StorageFlush();
    StorageFlush(const StorageFlush&) = delete;
    StorageFlush& operator=(const StorageFlush&) = delete;

    // Writes everything written to that file system so far to stable storage, directory
    // entries included (syncfs, or sync where the host has no syncfs). False when the host
    // reports that something could not be written, or the directory could not be opened.
    bool flush();

  private:
    void open();

    const std::string dosDirectory_;
    int fd_ = -1;
};

} // namespace platform
