#include "driver/settings/lock_wait.h"

#include "driver/settings/numbering.h"
#include "platform/process.h"

#include <cstdint>
#include <optional>
#include <string>

namespace driver {

namespace {

constexpr std::chrono::seconds kDefaultLockWait(60);

} // namespace

// A value that is no plain number of seconds counts as unset.
std::chrono::milliseconds lockWait() {
    const std::optional<std::string> value = platform::environmentVariable("TALVEN_LOCK_WAIT");
    if (!value)
        return kDefaultLockWait;
    const std::optional<std::int64_t> seconds = plainDecimal(*value);
    if (!seconds || *seconds > 24 * 3600)
        return kDefaultLockWait;
    return std::chrono::seconds(*seconds);
}

} // namespace driver
