// PRIORITY: how the mailer is to send the messages, as netmail attribute bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace talven {

// The attribute bits of the word the value begins with, in any case: HOLD gives Hold for
// pickup, CRASH gives Crash, NORMAL gives none (so Holding counts as HOLD, HOL as nothing).
// Nothing when the value begins with none of them.
std::optional<std::uint16_t> priorityBits(const std::string& value);

} // namespace talven
