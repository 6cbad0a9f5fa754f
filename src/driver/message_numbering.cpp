/*
 * Finds the highest message number in use by scanning the names that match a pattern and keeping
 * the largest leading number; a scan without numbered names gives 0.
 */
#include "driver/message_numbering.h"

#include "driver/decimal_number.h"
#include "platform/directory_scan.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace talven {

std::optional<int> leadingNumber(const std::string& name) {
    const std::optional<std::int64_t> number = leadingDecimal(name);
    if (!number)
        return std::nullopt;
    // Clamped before the cast, since the number may not fit an int. A larger number becomes one
    // past the last message number, so it still shows as beyond the limit.
    return static_cast<int>(
        std::clamp<std::int64_t>(*number, std::numeric_limits<int>::min(), kLastMessageNumber + 1));
}

int highestMessageNumber(const std::string& searchPattern) {
    int highest = 0;
    host::DirectoryScan scan(searchPattern);
    host::DirectoryEntry entry;
    while (scan.next(entry)) {
        const std::optional<int> number = leadingNumber(entry.name);
        if (number && *number > highest)
            highest = *number;
    }
    return highest;
}

Status messageNumberLimitReached() {
    return Status::fatal("Fatal: Message number limit reached in MESSAGE_DIR. Aborting...");
}

} // namespace talven
