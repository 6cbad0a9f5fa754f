/*
 * Maps the leading word of a PRIORITY value to attribute bits by comparing prefixes, ignoring
 * ASCII case.
 */
#include "driver/priority.h"

#include "fido/fido_message.h"
#include "platform/ascii.h"

namespace talven {

namespace {

bool beginsWithWord(const std::string& value, const std::string& word) {
    return value.size() >= word.size() &&
           host::equalsIgnoringAsciiCase(value.substr(0, word.size()), word);
}

} // namespace

std::optional<std::uint16_t> priorityBits(const std::string& value) {
    if (beginsWithWord(value, "HOLD"))
        return FidoMessage::kHoldForPickup;
    if (beginsWithWord(value, "CRASH"))
        return FidoMessage::kCrash;
    if (beginsWithWord(value, "NORMAL"))
        return std::uint16_t{0};
    // An empty value ends here too; callers must tell this from the zero that NORMAL gives.
    return std::nullopt;
}

} // namespace talven
