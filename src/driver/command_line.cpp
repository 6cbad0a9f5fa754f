#include "driver/command_line.h"

#include "driver/version.h"
#include "platform/console.h"
#include "platform/dos_path.h"

namespace talven {

namespace {

constexpr std::size_t kRuleWidth = 54;

bool beginsWithQuestionMark(const char* argument) {
    return argument != nullptr && argument[0] == '?';
}

} // namespace

void writeBanner() {
    host::consoleLine(std::string(kProgramName) +
                      " - netmail file robot for FidoNet-technology mail systems");
    host::consoleLine("Sends the new files of a directory as file-attach netmail");
    host::consoleWriteRule(kRuleWidth);
    host::consoleEndLine();
    host::consoleEndLine();
}

std::string configurationFileName(int argc, const char* const* argv,
                                  const std::string& programPath) {
    const bool named = argc > 1 && !beginsWithQuestionMark(argv[1]);
    return host::replaceExtension(named ? argv[1] : programPath, ".CNF");
}

bool usageRequested(int argc, const char* const* argv) {
    return argc > 0 && beginsWithQuestionMark(argv[argc - 1]);
}

} // namespace talven
