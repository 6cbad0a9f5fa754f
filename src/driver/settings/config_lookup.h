// One lookup of a configuration key, and the lines that report a bad configuration.
#pragma once

#include "driver/run/status.h"
#include "driver/settings/setting_table.h"

#include <cstdint>
#include <optional>
#include <string>

namespace config {
class KeyedSnapshot;
} // namespace config

namespace driver {

struct Lookup {
    // What the reader returned: the value, its not-found text for a missing key, or nothing
    // when it returned no text at all (file unreadable, no memory).
    std::optional<std::string> text;
    // The reader reported no error: the key is present at that occurrence.
    bool found = false;
    // The value's line is longer than the reader takes at once, so the text is only its start.
    // A path cut like that would name another file: the run refuses it as too long.
    bool cut = false;

    // Present with at least one character: what the path and name keys accept.
    bool hasValue() const { return found && !text->empty(); }
    // The whole text is the word Yes in any case: how the truth-valued keys are turned on.
    bool isYes() const;
};

// Looks the key up in the configuration file as the run read it, and copies the result. The
// reader's `error` is left at 0.
Lookup lookUp(config::KeyedSnapshot& reader, const char* key, std::int16_t occurrence = 1);
// The same for a setting of the table, by its Setting.
Lookup lookUp(config::KeyedSnapshot& reader, Setting setting, std::int16_t occurrence = 1);

// "Error reading configuration file", alone or followed by a note in parentheses.
Status configurationError();
Status configurationError(const std::string& note);
// The value of `key`, or a path made from it, does not fit its buffer.
Status valueTooLong(Setting setting);

} // namespace driver
