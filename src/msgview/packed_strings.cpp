#include "msgview/packed_strings.h"

namespace msgview {

namespace {

// Type, origin and destination node and net, attribute and cost: seven words.
constexpr std::int64_t kFixedPartSize = 14;
const char* const kStringNames[] = {"date", "recipient's name", "sender's name", "subject", "text"};

} // namespace

std::optional<std::string> unclosedPackedString(FileContents& packet, std::int64_t offset) {
    if (offset < 0)
        return std::nullopt;
    std::int64_t at = offset + kFixedPartSize;
    for (const char* name : kStringNames) {
        const std::optional<std::int64_t> nul = packet.nulFrom(at);
        if (!nul)
            return std::string(name);
        at = *nul + 1;
    }
    return std::nullopt;
}

} // namespace msgview
