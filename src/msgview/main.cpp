// talven-msg: shows stored netmail messages and mail packets to a person or a script.
#include "msgview/command_line.h"
#include "msgview/json_view.h"
#include "msgview/outbound_listing.h"
#include "msgview/person_view.h"
#include "msgview/show_file.h"
#include "msgview/tic_view.h"
#include "platform/console.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kAllRead = 0;
constexpr int kSomeNotRead = 1;
constexpr int kUsageError = 2;

std::unique_ptr<msgview::MessageWriter> viewFor(const msgview::Options& options) {
    if (options.json)
        return std::make_unique<msgview::JsonView>();
    return std::make_unique<msgview::PersonView>();
}

void complain(const std::string& problem) {
    platform::consoleErrorLine("talven-msg: " + problem);
}

// Shows every file; a file that cannot be read is reported and the next one is shown all
// the same. True when every file was read in full.
bool showFiles(const msgview::Options& options, msgview::MessageWriter& view) {
    bool allRead = true;
    for (const std::string& file : options.files) {
        if (options.outbound) {
            const std::string problems = msgview::showOutbound(file, options.json, view);
            platform::consoleFlush();
            for (std::size_t at = 0, end = 0; at < problems.size(); at = end + 1) {
                end = problems.find('\n', at);
                complain(problems.substr(at, end - at));
            }
            allRead = allRead && problems.empty();
            continue;
        }
        const std::string problem = options.tic      ? msgview::showTic(file, options.json)
                                    : options.packet ? msgview::showPacket(file, view)
                                                     : msgview::showStoredMessage(file, view);
        if (!problem.empty()) {
            complain(file + ": " + problem);
            allRead = false;
        }
    }
    return allRead;
}

} // namespace

namespace {

int showRequest(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    msgview::Options options;
    std::string problem;
    if (!msgview::parseCommandLine(arguments, options, problem)) {
        complain(problem + "\n" + msgview::usageLine() + "Try 'talven-msg --help' for more.");
        return kUsageError;
    }
    if (options.help || options.version) {
        platform::consoleWrite(options.help ? msgview::usageText() : msgview::versionLine());
        return platform::consoleFlush() ? kAllRead : kSomeNotRead;
    }
    const std::unique_ptr<msgview::MessageWriter> view = viewFor(options);
    const bool allRead = showFiles(options, *view);
    if (!platform::consoleFlush()) {
        complain("cannot write to standard output");
        return kSomeNotRead;
    }
    return allRead ? kAllRead : kSomeNotRead;
}

} // namespace

// Memory for what is shown is bounded, whatever the size of a file; should it still run out,
// the program says so and ends with the status of a file not read, never with an abort.
int main(int argc, char** argv) {
    try {
        return showRequest(argc, argv);
    } catch (const std::bad_alloc&) {
        complain("out of memory");
        return kSomeNotRead;
    }
}
