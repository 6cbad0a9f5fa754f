#include "msgview/packed_strings.h"

namespace msgview {

namespace {

// Type, origin and destination node and net, attribute and cost: seven words.
constexpr std::int64_t kFixedPartSize = 14;
const char* const kStringNames[] = {"date", "recipient's name", "sender's name", "subject", "text"};

} // namespace

std::optional<std::string> unclosedPackedString(const std::string& bytes, std::int64_t offset) {
    if (offset < 0)
        return std::nullopt;
    std::size_t at = static_cast<std::size_t>(offset + kFixedPartSize);
    for (const char* name : kStringNames) {
        const std::size_t nul = bytes.find('\0', at);
        if (nul == std::string::npos)
            return std::string(name);
        at = nul + 1;
    }
    return std::nullopt;
}

} // namespace msgview
