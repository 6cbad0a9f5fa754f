/*
 * Finds settings that a run accepts but reads differently from what was probably meant, and
 * returns one warning for each finding. configurationMistakes goes through kSettingTable and asks
 * the reader for the written text and the number of lines, then checks the origin and the
 * destination names in the interpreted RunSettings. Both arguments therefore have to come from the
 * same configuration. The helpers append to one shared vector, so the warnings follow table order
 * first, then origin, then destinations.
 */
#include "driver/check/check_mistakes.h"

#include "config/keyed_snapshot.h"
#include "config/symbvar.h"
#include "driver/settings/address_rule.h"
#include "driver/settings/config_lookup.h"
#include "driver/settings/setting_table.h"
#include "text/ascii.h"

#include <algorithm>

namespace driver {

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // For text that is all blanks, first is npos, and substr would throw on it.
    if (first == std::string::npos)
        return "";
    // For " Yes\r" first is 1 and the last non-blank is 3, so the length is 3 - 1 + 1 = 3.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A switch is on only when its whole value is Yes: anything else a sysop may mean as Yes is
// off.
void warnOfSwitch(config::KeyedSnapshot& reader, const SettingInfo& setting,
                  std::vector<CheckWarning>& warnings) {
    const Lookup lookup = lookUp(reader, setting.key);
    if (!lookup.found || !lookup.text)
        return;
    const std::string& value = *lookup.text;
    const std::string word = trimmed(value);
    const bool yes = text::equalsIgnoringAsciiCase(word, "Yes");
    // Blank and No in any case mean off either way, so they pass silently. isYes judges the
    // untrimmed value: when it refuses a text that trims to Yes, the warning blames the
    // surrounding blanks; a word such as "True" gets the "neither" wording.
    if (word.empty() || text::equalsIgnoringAsciiCase(word, "No") || (yes && lookup.isYes()))
        return;
    const std::string key = setting.key;
    warnings.push_back(
        {key, value,
         key + " = \"" + value + "\" is " +
             (yes ? "Yes with blanks or control bytes around it" : "neither Yes nor No") +
             ": a run takes it as No"});
}

void warnOfRepeatedKey(config::KeyedSnapshot& reader, const SettingInfo& setting,
                       std::vector<CheckWarning>& warnings) {
    if (setting.repeatable)
        return;
    const std::vector<std::string>& keys = reader.keysInFileOrder();
    // Keys are compared without regard to ASCII case, so two spellings of one key count as two
    // lines.
    const auto lines = std::count_if(keys.begin(), keys.end(), [&](const std::string& k) {
        return text::equalsIgnoringAsciiCase(k, setting.key);
    });
    if (lines < 2)
        return;
    const Lookup first = lookUp(reader, setting.key);
    const std::string key = setting.key;
    warnings.push_back({key, first.text,
                        key + " is given on " + std::to_string(lines) +
                            " lines: a run takes the first (" + first.text.value_or("") +
                            ") and passes over the others"});
}

void warnOfOrigin(const RunSettings& settings, std::vector<CheckWarning>& warnings) {
    // An empty origin draws no warning here; only a text that strictAddress refuses does.
    if (settings.fromAddress.empty() || strictAddress(settings.fromAddress))
        return;
    // strictAddress has refused the text, so the numbers come from FidoAddress, and the warning
    // shows what that reading made of it.
    const FidoAddress read(settings.fromAddress.c_str());
    warnings.push_back(
        {settingKey(Setting::FromAddress), settings.fromAddress,
         settingKey(Setting::FromAddress) + " (" + settings.fromAddress +
             ") is no address: messages go out from zone " + std::to_string(read.getZone()) +
             ", net " + std::to_string(read.getNet()) + ", node " + std::to_string(read.getNode()) +
             ", point " + std::to_string(read.getPoint())});
}

void warnOfNamelessDestinations(const RunSettings& settings, std::vector<CheckWarning>& warnings) {
    for (std::size_t n = 0; n < settings.destinations.size(); ++n) {
        const Destination& destination = settings.destinations[n];
        // A destination without a name carries this marker text in userName instead of an empty
        // string, so testing for empty would miss it.
        if (destination.userName != config::Symbvar::kNotFoundText)
            continue;
        // There is no value to quote, hence nullopt; the address in the text tells which
        // destination is meant.
        warnings.push_back({settingKey(Setting::ToUserName), std::nullopt,
                            settingKey(Setting::ToAddress) + " " + destination.address +
                                (" has no " + settingKey(Setting::ToUserName) +
                                 ": a run writes its messages to \"") +
                                config::Symbvar::kNotFoundText + "\""});
    }
}

} // namespace

std::vector<CheckWarning> configurationMistakes(config::KeyedSnapshot& reader,
                                                const RunSettings& settings) {
    std::vector<CheckWarning> warnings;
    for (const SettingInfo& setting : kSettingTable) {
        if (setting.isSwitch)
            warnOfSwitch(reader, setting, warnings);
        // This runs for switches too, so a switch with an odd value on two lines gets two
        // warnings, the one about its value first.
        warnOfRepeatedKey(reader, setting, warnings);
    }
    warnOfOrigin(settings, warnings);
    warnOfNamelessDestinations(settings, warnings);
    return warnings;
}

} // namespace driver
