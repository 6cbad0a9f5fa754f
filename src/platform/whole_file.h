// Files read and replaced as a whole, for the outbound's packets and flow files: the new
// version is written beside the old one under a temporary name, flushed to stable storage and
// renamed into place, so that a reader (or a crash) sees the old version or the new one, never
// a part of either.
#pragma once

#include <string>

namespace platform {

enum class WholeRead {
    Read,    // `bytes` holds the file
    Missing, // nothing stands at the path
    Failed,  // something stands there that cannot be read as a regular file
};

// Reads the regular file at host path `hostPath` into `bytes`.
WholeRead readWholeFile(const std::string& hostPath, std::string& bytes);

// A new version of the file at host path `hostPath`, written to a temporary file beside it
// (truncating a leftover one) and fsynced when made; publish renames it over the path. Made first
// and published after, several of them change several files only when every one could be written.
// One that is not published is removed when it goes. Only for a caller that alone writes this path
// (one holding the node's busy flag).
class Replacement {
  public:
    Replacement(const std::string& hostPath, const std::string& bytes);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // The new version is on stable storage beside the file.
    bool isReady() const { return ready_; }
    // False, with the old file untouched, when it is not ready or the rename fails.
    bool publish();

  private:
    const std::string path_;
    const std::string temporary_;
    bool ready_ = false;
    bool published_ = false;
};

} // namespace platform
