// The address forms a destination may be written in where the run must route it (the
// outbound, where a wrong number names another node's files), and when two destinations are
// the same node.
#pragma once

#include "fido/fido_address.h"

#include <optional>
#include <string>

namespace driver {

// `[zone:]net/node[.point]`, each number decimal from 0 to 65535, optionally followed by an
// `@domain` (which names no other node here and is passed over); nothing else. A zone that
// is written must not be 0. A missing zone is 0, a missing point 0.
std::optional<FidoAddress> strictAddress(const std::string& text);

// The key under which two destinations are the same node: the address with its zone filled
// in from `defaultZone` and its point 0 when missing; for a text that is no strict address,
// the text itself, so that only the very same text counts as the same.
std::string destinationKey(const std::string& text, std::int16_t defaultZone);

} // namespace driver
