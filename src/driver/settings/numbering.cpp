/*
 * Every reading here goes through one digit loop that saturates instead of overflowing; its
 * callers narrow the result to the message range or refuse text that is not all digits.
 */
#include "driver/settings/numbering.h"

#include "driver/settings/setting_table.h"
#include "platform/directory_scan.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace driver {

std::optional<int> leadingNumber(const std::string& name) {
    const std::optional<std::int64_t> number = leadingDecimal(name);
    if (!number)
        return std::nullopt;
    // Clamped while still 64 bits wide, since a plain cast could wrap: 40000.msg gives 32768.
    return static_cast<int>(
        std::clamp<std::int64_t>(*number, std::numeric_limits<int>::min(), kLastMessageNumber + 1));
}

int highestMessageNumber(const std::string& searchPattern) {
    // Starting at 0 keeps names such as -5.msg from counting.
    int highest = 0;
    platform::DirectoryScan scan(searchPattern);
    platform::DirectoryEntry entry;
    while (scan.next(entry)) {
        const std::optional<int> number = leadingNumber(entry.name);
        if (number && *number > highest)
            highest = *number;
    }
    return highest;
}

Status messageNumberLimitReached() {
    return Status::fatal("Fatal: Message number limit reached in " +
                         settingKey(Setting::MessageDir) + ". Aborting...");
}

std::optional<std::int64_t> leadingDecimal(std::string_view text, std::size_t at) {
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    const std::size_t firstDigit = at;
    // The negative side reaches one further, to -9223372036854775808.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const unsigned digit = static_cast<unsigned>(text[at] - '0');
        // Tested before multiplying, so the product cannot wrap; once at the limit, further digits
        // leave it there.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (at == firstDigit)
        return std::nullopt;
    // Negated while unsigned, because the lowest value has no positive signed counterpart.
    if (negative)
        return static_cast<std::int64_t>(0 - magnitude);
    return static_cast<std::int64_t>(magnitude);
}

std::optional<std::int64_t> plainDecimal(const std::string& text) {
    // Checked first because leadingDecimal alone would accept -5 and 12A.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return leadingDecimal(text);
}

} // namespace driver
