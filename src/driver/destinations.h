// The destination list: one entry per TO_ADDRESS line, paired with the TO_USER_NAME line of
// the same occurrence, wherever each stands in the file.
#pragma once

#include "driver/settings.h"
#include "driver/status.h"

#include <vector>

class KeyedSnapshot;

namespace talven {

// Reads TO_ADDRESS occurrences 1, 2, 3, ... until one is missing or empty. A TO_USER_NAME
// that is missing takes the reader's not-found text; one the reader returns no text for
// (file unreadable, no memory) is left empty. Names longer than 36 characters are cut.
Status readDestinations(KeyedSnapshot& reader, std::vector<Destination>& destinations);

} // namespace talven
