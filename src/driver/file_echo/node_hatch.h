// A node's share of a hatch at a commit point: for each TIC its file's line and the TIC's
// line (`^`: the TIC goes once sent) added to the node's flow file, then each TIC written
// whole beside the flow file under a name from the run's TIC names that stands nowhere in the
// node's folder; the commit flushes them to stable storage with the flow files, before any
// file of theirs is logged. A file with a long name travels under its 8.3 alias (aliasName; a
// variant where that name is taken) in the node's folder of aliases: a hard link, or a copy,
// of the very file that was summed, listed with `^` so that only the alias goes once sent.
// The flow lines come first, so that no TIC ever stands without its line; on a failure the
// flow file is as it was and no TIC or alias is left.
#pragma once

#include "driver/file_echo/hatch.h"
#include "driver/mail/outbound_node.h"
#include "driver/run/status.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace driver {

// The names that stand in the outbound's folders, each folder listed once a run however many
// nodes share it: its entries and the files its flow files name (whichever node they are for:
// a run killed between a node's flow lines and its TICs leaves names of TICs that are not
// there), upper case, joined by every name the run gives there.
class FolderNames {
  public:
    // The names of the folder at host path `directory`; null when it cannot be listed. At
    // the first look `names` moves past the TIC names found there.
    std::set<std::string>* of(const std::string& directory, TicNames& names);
    // How many names of a TIC's form the folder held when it was listed.
    std::size_t ticFormNamesFound(const std::string& directory) const;

  private:
    struct Folder {
        std::set<std::string> names;
        std::size_t ticFormNames = 0;
    };
    std::map<std::string, Folder> folders_;
};

// `node` is open (OutboundNode::open); `seenByLines` are every TIC's Seenby lines.
Status addHatched(OutboundNode& node, const std::vector<WaitingTic>& tics, TicNames& names,
                  FolderNames& folders, const std::string& seenByLines);

} // namespace driver
