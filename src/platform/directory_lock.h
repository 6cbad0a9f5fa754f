// An exclusive advisory lock on a directory, held for the lifetime of the object, so that
// processes working in the same directory take their turns: flock on the directory on
// POSIX, LockFileEx on the file kLockFileName in it on Windows.
#pragma once

#include <chrono>
#include <string>

namespace platform {

// The file in a locked directory that holds the lock where the host cannot lock a directory.
constexpr const char* kLockFileName = "TALVEN.LCK";

class DirectoryLock {
  public:
    // Opens the directory at the DOS path and waits for the lock, at most `longestWait`; when
    // another holds it that long, there is no lock and wasHeldElsewhere() says so. A directory
    // that cannot be opened or locked (missing, unreadable, or on a file system without
    // flock) gives no lock either: the caller goes on unlocked and meets the directory's
    // trouble where it would have anyway.
    DirectoryLock(const std::string& dosPath, std::chrono::milliseconds longestWait);
    // Releases the lock.
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // True when another holds the lock now; asks without waiting and without making anything
    // (a lock file not there yet is held by no one).
    static bool isHeldElsewhere(const std::string& dosPath);

    bool isHeld() const { return fd_ >= 0; }
    bool wasHeldElsewhere() const { return heldElsewhere_; }

  private:
    DirectoryLock(const std::string& dosPath, std::chrono::milliseconds longestWait, bool create);

    int fd_ = -1;
    bool heldElsewhere_ = false;
};

} // namespace platform
