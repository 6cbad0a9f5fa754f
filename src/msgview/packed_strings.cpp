#include "msgview/packed_strings.h"

#include "platform/file.h"

namespace msgview {

namespace {

// Type, origin and destination node and net, attribute and cost: seven words.
constexpr std::int64_t kFixedPartSize = 14;
const char* const kStringNames[] = {"date", "recipient's name", "sender's name", "subject", "text"};

// Reads up to and over the next NUL; false when the file ends first.
bool skipString(platform::File& file) {
    for (int byte = file.readByte(); byte != 0; byte = file.readByte()) {
        if (byte < 0)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> unclosedPackedString(const std::string& path, std::int64_t offset) {
    platform::File file(path, platform::FileMode::ReadBinary);
    if (!file.isOpen() || !file.seek(offset + kFixedPartSize))
        return std::nullopt;
    for (const char* name : kStringNames) {
        if (!skipString(file))
            return std::string(name);
    }
    return std::nullopt;
}

} // namespace msgview
