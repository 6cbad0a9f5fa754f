// The few directories a run works in (the netmail directory, the log's and the rescan flag's),
// settled on the host once per run: the host path found and the entries listed, so that the
// thousands of files a run creates and opens there are found by their DOS names without asking
// the host for every spelling of every component again.
//
// While a SettledDirectories lives, a DOS path whose directory part names a settled directory
// (the same text, blind to ASCII case and to `\` or `/`) resolves through it: the directory's
// host path as it was settled, and the last component as the listing spells it (the exact
// spelling first, else the first in byte order), or as written when the listing has no such
// name. The listing learns the names of the files published there meanwhile; a name another
// program creates there during the run is found in its exact spelling only. A directory that
// the host reports gone is settled again at its next use.
#pragma once

#include <string>

namespace platform {

class SettledDirectories {
  public:
    // One set is in force at a time: one made while another lives settles nothing.
    SettledDirectories();
    ~SettledDirectories();
    SettledDirectories(const SettledDirectories&) = delete;
    SettledDirectories& operator=(const SettledDirectories&) = delete;

    // Settles the directory at the DOS path, which may end in a separator. A directory that
    // does not exist or cannot be listed is left to the ordinary lookup.
    void settle(const std::string& dosDirectory);
    // Settles the directory that holds the file at the DOS path.
    void settleDirectoryOf(const std::string& dosPath);

  private:
    const bool owner_;
};

// For the path lookup: the host path of `dosPath` when its directory is settled.
bool resolveInSettledDirectory(const std::string& dosPath, std::string& hostPath);

// For the file layer: a file now stands at `hostPath`, which may lie in a settled directory.
void noteNewEntry(const std::string& hostPath);

// For the file layer, after an open in the directory of `dosPath` failed as if the directory
// were gone: settles it again, and tells whether its host path changed, so that the open is
// worth another try.
bool resettleDirectoryOf(const std::string& dosPath);

} // namespace platform
