/*
 * Wraps the reader's get-then-check-error protocol into one copied result, and builds the fatal
 * statuses for a bad configuration with a common opening text.
 */
#include "driver/settings/config_lookup.h"

#include "config/error_codes.h"
#include "config/keyed_snapshot.h"
#include "text/ascii.h"

namespace driver {

namespace {

constexpr const char* kConfigurationError = "Error reading configuration file";

} // namespace

bool Lookup::isYes() const {
    return text && text::equalsIgnoringAsciiCase(*text, "Yes");
}

Lookup lookUp(config::KeyedSnapshot& reader, const char* key, std::int16_t occurrence) {
    Lookup lookup;
    const char* value = reader.get(key, occurrence);
    // A string cannot be built from a null pointer, so the text stays unset in that case.
    if (value != nullptr)
        lookup.text = value;
    // Text can arrive together with an error, as the not-found text does, so both conditions are
    // needed.
    lookup.found = reader.error == config::kNoError && value != nullptr;
    lookup.cut = lookup.found && reader.valueIsCut();
    // Cleared only after `found` has been worked out, so that this lookup's error is not left for
    // the next user of the reader.
    reader.error = config::kNoError;
    return lookup;
}

Lookup lookUp(config::KeyedSnapshot& reader, Setting setting, std::int16_t occurrence) {
    return lookUp(reader, settingRow(setting).key, occurrence);
}

Status configurationError() {
    return Status::fatal(kConfigurationError);
}

Status configurationError(const std::string& note) {
    return Status::fatal(std::string(kConfigurationError) + " (" + note + ")");
}

Status valueTooLong(Setting setting) {
    return configurationError(settingKey(setting) + " too long");
}

} // namespace driver
