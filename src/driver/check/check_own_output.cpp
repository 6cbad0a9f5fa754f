/*
 * Compares the real path of the scan directory with those of the netmail directory, the log's
 * folder and the outbound, and where two are the same, tries the scan pattern on the file names a
 * run puts there. Each place that matches adds one warning. The scan directory and the pattern's
 * mask are worked out first and shared by the three tests; the search for leftover temporaries
 * uses neither and looks only in the netmail directory.
 */
#include "driver/check/check_own_output.h"

#include "driver/mail/outbound_node.h"
#include "driver/settings/setting_table.h"
#include "platform/directory_scan.h"
#include "platform/dos_name.h"
#include "platform/dos_path.h"
#include "platform/host_fs.h"
#include "platform/new_file.h"

namespace driver {

namespace {

// The canonical form of a host directory, ending in the host's separator; empty when it does
// not exist.
std::string canonicalDirectory(const std::string& hostDirectory) {
    // Real paths are compared so that a link or another spelling of the same folder still counts
    // as the same; the trailing separator gives both sides one form.
    std::string real;
    if (!platform::realPath(hostDirectory, real))
        return "";
    return platform::withTrailingHostSeparator(real);
}

bool matches(const RunSettings& settings, const std::string& mask, const std::string& name) {
    return settings.longNames ? platform::matchesLongPattern(mask, name)
                              : platform::matchesDosPattern(mask, name);
}

std::string sendsOwn(Setting setting, const std::string& mask, const std::string& name) {
    return settingKey(setting) + " is the scan directory and " + settingKey(Setting::ScanPattern) +
           " " + mask + " matches what a run writes there (" + name +
           "): a later run would send it as a new file";
}

// What stands in `hostDirectory` under a temporary's name and is a directory.
void warnOfTemporaryDirectories(Setting setting, const std::string& hostDirectory,
                                std::vector<std::string>& warnings) {
    std::vector<std::string> names;
    if (hostDirectory.empty() || !platform::listDirectory(hostDirectory, names))
        return;
    const std::string prefix = platform::kTemporaryPrefix;
    for (const std::string& name : names) {
        const std::string path = platform::joinHostPath(hostDirectory, name);
        // A name shorter than the prefix compares unequal, so only names that begin with it pass.
        if (name.compare(0, prefix.size(), prefix) == 0 && platform::isHostDirectory(path))
            warnings.push_back(settingKey(setting) + " holds a leftover temporary " + path +
                               " that is a directory: no run removes it; remove it by hand");
    }
}

} // namespace

std::vector<std::string> ownOutputWarnings(const RunSettings& settings) {
    std::vector<std::string> warnings;
    if (settings.fileDirectory.empty())
        return warnings;
    const std::string scan = canonicalDirectory(hostDirectoryPath(settings.fileDirectory));
    std::string directory;
    std::string mask;
    platform::splitDosPattern(settings.scanPattern, directory, mask);
    std::string messages;
    if (!settings.messageDirectory.empty())
        messages = canonicalDirectory(hostDirectoryPath(settings.messageDirectory));
    // A missing directory gives an empty string, so without the test of `scan` two missing
    // directories would compare equal and raise a warning. 1.msg stands for all the numbered
    // messages.
    if (!scan.empty() && messages == scan && matches(settings, mask, "1.msg"))
        warnings.push_back(sendsOwn(Setting::MessageDir, mask, "1.msg, 2.msg, ..."));
    std::string logHost;
    // resolvePath has to come before the tests that read `logHost`, which it fills.
    if (!scan.empty() && platform::resolvePath(settings.logFile, logHost) &&
        canonicalDirectory(hostDirectoryPath(
            platform::withTrailingHostSeparator(platform::hostDirectoryOf(logHost)))) == scan &&
        matches(settings, mask, platform::hostNameOf(logHost)))
        warnings.push_back(sendsOwn(Setting::LogFile, mask, platform::hostNameOf(logHost)));
    if (!scan.empty() && !settings.outboundDirectory.empty() && !settings.destinations.empty() &&
        canonicalDirectory(settings.outboundDirectory) == scan) {
        const OutboundNames names =
            outboundNames(platform::hostNameOf(settings.outboundDirectory), settings.outboundZone,
                          FidoAddress(settings.destinations.front().address.c_str()),
                          flavourOf(settings.priority));
        // Either name is enough: the loop stops at the first match, so the outbound gives at most
        // one warning, naming the packet if both match.
        for (const std::string& name : {names.packet, names.flow}) {
            if (matches(settings, mask, name)) {
                warnings.push_back(sendsOwn(Setting::OutboundDir, mask, name));
                break;
            }
        }
    }
    warnOfTemporaryDirectories(Setting::MessageDir, messages, warnings);
    return warnings;
}

} // namespace driver
