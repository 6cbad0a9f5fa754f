#include "driver/message_numbering.h"

#include "platform/directory_scan.h"

namespace talven {

std::optional<int> leadingNumber(const std::string& name) {
    std::size_t at = 0;
    const bool negative = at < name.size() && name[at] == '-';
    if (at < name.size() && (name[at] == '-' || name[at] == '+'))
        ++at;
    const std::size_t firstDigit = at;
    int value = 0;
    for (; at < name.size() && name[at] >= '0' && name[at] <= '9'; ++at) {
        if (value <= kLastMessageNumber)
            value = value * 10 + (name[at] - '0');
    }
    if (at == firstDigit)
        return std::nullopt;
    if (value > kLastMessageNumber)
        value = kLastMessageNumber + 1;
    return negative ? -value : value;
}

Status highestMessageNumber(const std::string& searchPattern, int& highest) {
    highest = 0;
    host::DirectoryScan scan(searchPattern);
    host::DirectoryEntry entry;
    while (scan.next(entry)) {
        const std::optional<int> number = leadingNumber(entry.name);
        if (number && *number > highest)
            highest = *number;
    }
    if (highest >= kLastMessageNumber)
        return messageNumberLimitReached();
    return Status::ok();
}

Status messageNumberLimitReached() {
    return Status::fatal("Fatal: Message number limit reached in MESSAGE_DIR. Aborting...");
}

} // namespace talven
