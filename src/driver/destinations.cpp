/*
 * Collects the destinations by pairing the nth TO_ADDRESS with the nth TO_USER_NAME until an
 * address is missing or empty.
 */
#include "driver/destinations.h"

#include "driver/config_lookup.h"

#include <cstdint>
#include <limits>

namespace talven {

namespace {

constexpr std::size_t kAddressTextLimit = 22;
constexpr std::size_t kUserNameLimit = 36;

} // namespace

Status readDestinations(KeyedSnapshot& reader, std::vector<Destination>& destinations) {
    constexpr int lastOccurrence = std::numeric_limits<std::int16_t>::max();
    // Counted in an int, because a 16-bit counter could not step past 32767 to end the loop.
    for (int n = 1; n <= lastOccurrence; ++n) {
        const std::int16_t occurrence = static_cast<std::int16_t>(n);
        const Lookup address = lookUp(reader, "TO_ADDRESS", occurrence);
        if (!address.hasValue())
            return n == 1 ? configurationError("TO_ADDRESS mandatory") : Status::ok();
        if (address.text->size() > kAddressTextLimit)
            return valueTooLong("TO_ADDRESS");
        const Lookup userName = lookUp(reader, "TO_USER_NAME", occurrence);
        // An overlong name is cut to 36 characters, whereas an overlong address was refused above.
        destinations.push_back(
            {*address.text, userName.text.value_or("").substr(0, kUserNameLimit)});
    }
    return Status::ok();
}

} // namespace talven
