// An exclusive advisory lock (flock) on a directory, held for the lifetime of the object, so
// that processes working in the same directory take their turns.
#pragma once

#include <string>

namespace host {

class DirectoryLock {
  public:
    // Opens the directory at the DOS path and waits until it holds the lock. A directory that
    // cannot be opened or locked (missing, unreadable, or on a file system without flock)
    // gives no lock: the caller goes on unlocked and meets the directory's trouble where it
    // would have anyway.
    explicit DirectoryLock(const std::string& dosPath);
    // Releases the lock.
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    bool isHeld() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

} // namespace host
