// A node's share of a hatch at a commit point: for each TIC its file's line and the TIC's
// line (`^`: the TIC goes once sent) added to the node's flow file, then each TIC written
// whole beside the flow file under a name from the run's TIC names that stands nowhere in the
// node's folder, on stable storage before it has its name. A file with a long name travels
// under its 8.3 alias (aliasName; a variant where that name is taken) in the node's folder of
// aliases: a hard link, or a copy, of the very file that was summed, listed with `^` so that
// only the alias goes once sent. The flow lines come first, so that no TIC ever stands without
// its line; on a failure the flow file is as it was and no TIC or alias is left.
#pragma once

#include "driver/file_echo/hatch.h"
#include "driver/mail/outbound_node.h"
#include "driver/run/status.h"

#include <vector>

namespace driver {

// `node` is open (OutboundNode::open).
Status addHatched(OutboundNode& node, const std::vector<WaitingTic>& tics, TicNames& names);

} // namespace driver
