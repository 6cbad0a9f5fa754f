#include "driver/run.h"

#include "config/symbvar.h"
#include "driver/banner.h"
#include "driver/command_line.h"
#include "driver/help_text.h"
#include "driver/new_files.h"
#include "driver/rescan_flag.h"
#include "driver/settings.h"
#include "platform/console.h"
#include "platform/directory_lock.h"
#include "platform/program_path.h"

namespace talven {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFatal = 1;
constexpr int kExitUnknownOption = 2;

Status runSteps(Symbvar& reader, const std::string& programPath, RunSettings& settings,
                MessageObjects& objects) {
    if (Status status = readSettings(reader, programPath, settings, objects); status.isFatal())
        return status;
    // From the highest-number search to the rescan flag the run has the message directory to
    // itself: a second run started meanwhile waits, then sees this one's log lines and
    // messages, so that no file is taken by both and no number chosen twice. Where the
    // directory cannot be locked the run goes on as it would without the lock.
    const host::DirectoryLock messageDirectoryLock(settings.messageDirectory);
    if (Status status = sendNewFiles(reader, settings, *objects.message); status.isFatal())
        return status;
    createRescanFlag(settings);
    return Status::ok();
}

// Prints the line of a fatal status while the run's objects still exist; they go after it.
int exitStatus(const Status& status) {
    if (!status.isFatal())
        return kExitDone;
    host::consoleLine(status.line());
    return kExitFatal;
}

// A run on a configuration file, or the usage line; the banner has been printed.
int runConfiguration(const CommandLine& commandLine, const char* argv0) {
    const std::string programPath = host::programPath(argv0);
    const std::string configurationFile = configurationFileName(commandLine, programPath);
    // Per-lookup mode: every lookup reads the file afresh, so its error says all there is.
    Symbvar reader(configurationFile.c_str(), Boolean(0));
    if (commandLine.request == Request::Usage)
        return exitStatus(Status::fatal(kUsage));
    RunSettings settings;
    MessageObjects objects;
    return exitStatus(runSteps(reader, programPath, settings, objects));
}

} // namespace

int runTalven(int argc, const char* const* argv) {
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (commandLine.request == Request::Version) {
        host::consoleLine(bannerFirstLine());
        return kExitDone;
    }
    writeBanner();
    switch (commandLine.request) {
    case Request::Help:
        writeHelp();
        return kExitDone;
    case Request::UnknownOption:
        host::consoleLine("Unknown option " + commandLine.unknownOption + "; try talven --help");
        return kExitUnknownOption;
    default:
        return runConfiguration(commandLine, argc > 0 ? argv[0] : "");
    }
}

} // namespace talven
