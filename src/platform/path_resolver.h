// A run's path resolver: DOS paths resolved as resolvePath resolves them, but in the few
// directories the run settles (its netmail directory), the host path found and the entries
// listed once, so that the thousands of files a run creates and opens there are found by
// their DOS names without asking the host for every spelling of every component again.
//
// The run makes one and hands it to what opens files there; nothing else sees it. A DOS path
// whose directory part names a settled directory (the same text, blind to ASCII case and to
// `\` or `/`) resolves to the directory's host path as it was settled, and the last component
// as the listing spells it (the exact spelling first, else the first in byte order), or as
// written when the listing has no such name. The listing learns the names of the files
// published there through it; a name another program creates there meanwhile is found in its
// exact spelling only. A directory that the host reports gone is settled again at its next use.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class PathResolver {
  public:
    PathResolver() = default;
    PathResolver(const PathResolver&) = delete;
    PathResolver& operator=(const PathResolver&) = delete;

    // Settles the directory at the DOS path, which may end in a separator. A directory that
    // does not exist or cannot be listed is left to the ordinary lookup.
    void settle(const std::string& dosDirectory);

    // The host path of `dosPath`: through its settled directory, or as resolvePath finds it.
    // False when its drive is not mapped.
    bool resolve(const std::string& dosPath, std::string& hostPath);

    // A file now stands at `hostPath`, which may lie in a settled directory.
    void noteNewEntry(const std::string& hostPath);

    // After an open in the directory of `dosPath` failed as if the directory were gone:
    // settles it again, and tells whether it was settled and is gone, so that the open is
    // worth another try.
    bool resettleDirectoryOf(const std::string& dosPath);

  private:
    struct Settled {
        std::string dosDirectory; // as the caller gave it, for settling it again
        std::string hostDirectory;
        // The listing: each upper-case name with the host's spellings of it, in byte order.
        std::unordered_map<std::string, std::vector<std::string>> spellings;
    };

    static bool settleInto(const std::string& dosDirectory, Settled& settled);
    // The settled directory that holds `dosPath`, whose last component goes to `leaf`; null
    // when it lies in none or names no file.
    Settled* settledHolder(const std::string& dosPath, std::string& leaf);
    static std::string listedSpelling(Settled& settled, const std::string& leaf);

    // By directory key: upper case, every separator a `\`, one `\` at the end.
    std::map<std::string, Settled> settled_;
    // The directory part of the last path found in a settled directory, as it was written,
    // and that directory (which a map keeps in place until it is erased).
    std::string lastDirectoryPart_;
    Settled* lastSettled_ = nullptr;
};

} // namespace platform
