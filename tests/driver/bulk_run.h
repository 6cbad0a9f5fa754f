// Bulk runs for the delivery tests: a few thousand new files for two destinations, the check
// of what every run promises (a file the log records as sent has a whole message for each
// destination), and a tmpfs mounted inside a sandbox to run out of space on for real.
#pragma once

#include "sandbox.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct NewFile {
    std::string name; // as the log and the subjects spell it
    std::int64_t size;
};

// The recipient names of the two destinations of twoDestinations(), as the messages hold them.
extern const std::vector<std::string> kDestinations;

// Config::typical() with a second destination.
Config twoDestinations();

// Makes `count` new files OUT/F0001.ZIP and on, four to a batch. Their sizes all have four
// digits, so that a log line cut inside its number never records the file.
std::vector<NewFile> makeNewFiles(const Sandbox& sandbox, int count);

// What the netmail directory and the log hold for the new files.
struct Delivery {
    std::set<std::string> inLog;
    std::set<std::string> notInLog;
    // Messages that attach the file, for each destination (recipient name) and file name.
    std::map<std::string, std::map<std::string, int>> timesSent;
    // Messages beyond the first that attach a file for the same destination.
    int duplicates = 0;
    // Temporary message files (.talven.*) in the netmail directory.
    int temporaries = 0;
};

// Checks the promise of a run, whatever stopped it: every *.msg in the netmail directory is a
// whole message, and every file of `files` that `log` records is attached by a message for
// each of the `destinations` (recipient names). A file that the log does not record is offered
// again by the next run, so it may have any number of messages. Names in the netmail directory
// other than *.msg and .talven.* (fillers) are passed over.
Delivery checkDelivery(const Sandbox& sandbox, const std::vector<NewFile>& files,
                       const std::string& log,
                       const std::vector<std::string>& destinations = kDestinations);

// The upper-case name and size of every line of a sent-file log as a run reads it: lines end at
// LF or Ctrl-Z, and a line records a file when its first word and the number after it say so.
std::set<std::pair<std::string, std::int64_t>> loggedFiles(const std::string& log);

// The file names in a file-attach subject ("C:\OUT\A.ZIP C:\OUT\B.ZIP ").
std::vector<std::string> attachedNames(const std::string& subject);

// The message files (*.msg, any case) in the netmail directory.
std::set<std::string> messageNames(const Sandbox& sandbox);

// A tmpfs mounted on a directory (made when missing) for the lifetime of the object, so that a
// run meets a file system that is full for real. Needs root; mounted() says whether it worked,
// and why not in reason().
class TmpfsMount {
  public:
    TmpfsMount(std::string directory, const std::string& options);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string directory_;
    bool mounted_ = false;
    std::string reason_;
};

// Fills the file system of `directory` with FILLER there, a file of real bytes, until only
// `pagesLeft` pages of 4096 bytes are free.
void fillBlocksLeaving(const std::string& directory, std::uint64_t pagesLeft);
// Fills the file system of `directory` with empty files in a folder FILLER there, until only
// `inodesLeft` inodes are free.
void fillInodesLeaving(const std::string& directory, std::uint64_t inodesLeft);
// Removes what the two above made.
void removeFiller(const std::string& directory);
