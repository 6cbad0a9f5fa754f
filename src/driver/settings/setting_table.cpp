#include "driver/settings/setting_table.h"

#include "text/ascii.h"

#include <algorithm>
#include <vector>

namespace driver {

namespace {

// Edits (a letter replaced, inserted, removed, or two neighbours swapped) that turn one word
// into the other, blind to ASCII case.
std::size_t editDistance(const std::string& a, const std::string& b) {
    const std::string x = text::upperAscii(a);
    const std::string y = text::upperAscii(b);
    std::vector<std::vector<std::size_t>> d(x.size() + 1, std::vector<std::size_t>(y.size() + 1));
    for (std::size_t i = 0; i <= x.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= y.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t replace = d[i - 1][j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[x.size()][y.size()];
}

// Two edits for a name of the usual length; one for a short word, so that nothing short is
// taken for a setting.
constexpr std::size_t kMostEdits = 2;

} // namespace

const SettingInfo* findSetting(const std::string& key) {
    for (const SettingInfo& setting : kSettingTable) {
        if (text::equalsIgnoringAsciiCase(key, setting.key))
            return &setting;
    }
    return nullptr;
}

const SettingInfo* nearestSetting(const std::string& key) {
    const std::size_t allowed = key.size() < 6 ? 1 : kMostEdits;
    const SettingInfo* nearest = nullptr;
    std::size_t nearestDistance = allowed + 1;
    for (const SettingInfo& setting : kSettingTable) {
        const std::size_t distance = editDistance(key, setting.key);
        if (distance < nearestDistance) {
            nearest = &setting;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace driver
