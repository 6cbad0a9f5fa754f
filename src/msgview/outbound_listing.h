// talven-msg --outbound DIR: what waits in a BinkleyTerm-style outbound for each node, the
// outbound's own zone and its zone siblings (`outb.003`) with their point folders: every packet
// with its messages, every flow file with each line and whether the file it names exists.
#pragma once

#include "msgview/message_writer.h"

#include <string>

namespace msgview {

// Lists the outbound at host or DOS path `directory`: a heading line per packet or flow file
// (`Packet 2:250/1 crash: PATH`; `Flow file ...`), the packet's messages through `writer`, and
// for a flow file one line per entry, marked `(not found)` when its file is missing (with
// --json one object per entry instead). Returns the problems met, one per line, or an empty
// text when everything was read in full.
std::string showOutbound(const std::string& directory, bool json, MessageWriter& writer);

} // namespace msgview
