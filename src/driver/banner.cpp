/*
 * Builds the banner's first line as a string and writes the whole banner to the console; of the
 * two line ends after the rule, the second leaves the empty line.
 */
#include "driver/banner.h"

#include "driver/version.h"
#include "platform/console.h"

namespace talven {

namespace {

constexpr std::size_t kRuleWidth = 54;

} // namespace

std::string bannerFirstLine() {
    return std::string(kProgramName) + " - netmail file robot for FidoNet-technology mail systems";
}

void writeBanner() {
    host::consoleLine(bannerFirstLine());
    host::consoleLine("Sends the new files of a directory as file-attach netmail");
    host::consoleWriteRule(kRuleWidth);
    host::consoleEndLine();
    host::consoleEndLine();
}

} // namespace talven
