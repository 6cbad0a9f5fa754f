// Find-first/find-next over a DOS path pattern: the normal files of one directory whose
// 8.3 names match, read once when the scan starts, in ascending order of their upper-case
// names. Each name is given as the host spells it, so that a program on the host (a mailer
// reading a subject) finds the file by it; callers compare names blind to ASCII case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct DirectoryEntry {
    std::string name;  // an 8.3 name as the host spells it, at most 12 characters
    std::int64_t size; // bytes
};

class DirectoryScan {
  public:
    // Reads the directory of `dosPattern` (`C:\OUT\*.ZIP`) and keeps the matching entries.
    // A directory that cannot be read gives no entries.
    explicit DirectoryScan(const std::string& dosPattern);

    // Stores the next entry and returns true, or returns false after the last one.
    bool next(DirectoryEntry& entry);

  private:
    std::vector<DirectoryEntry> entries_;
    std::size_t nextIndex_ = 0;
};

} // namespace host
