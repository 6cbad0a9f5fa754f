// The strings of a packed message, each closed by a NUL: the date, the recipient's name, the
// sender's name, the subject and the text. The toolkit's reader takes the end of the packet
// for the end of a string, so a message cut inside them reads as whole; this tells them apart.
#pragma once

#include "msgview/file_contents.h"

#include <cstdint>
#include <optional>
#include <string>

namespace msgview {

// For the packed message whose fixed part begins at `offset` in the packet: the name of the
// first string that the end of the file cuts before its NUL ("subject"). None when all five
// are closed.
std::optional<std::string> unclosedPackedString(FileContents& packet, std::int64_t offset);

} // namespace msgview
