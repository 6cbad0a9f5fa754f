// Finding one path component in a host directory without regard to ASCII case, the way every
// DOS path of this layer is resolved.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform {

// The name under which `component` is found in host directory `dir`: itself when such an entry
// exists (any entry, a dangling symbolic link too), else the first entry in byte order equal to
// it when ASCII letters are folded, provided the directory can be read. False when there is
// neither.
bool findEntry(const std::string& dir, const std::string& component, std::string& found);

// findEntry for many names in a few directories (a hub's thousand nodes in one outbound
// folder): a name is asked of the host as spelled, and one not there so is looked up in the
// directory as it was read at the first such lookup (until forget()), neither read again nor
// probed spelling by spelling for each name.
class EntryFinder {
  public:
    bool find(const std::string& dir, const std::string& component, std::string& found);
    // Drops what was read, so that the next find reads the directories as they are then.
    void forget() { listings_.clear(); }

  private:
    // The first entry in byte order of each folded name, by folded name; null when the
    // directory could not be read.
    const std::map<std::string, std::string>* listing(const std::string& dir);

    std::map<std::string, std::optional<std::map<std::string, std::string>>> listings_;
};

} // namespace platform
