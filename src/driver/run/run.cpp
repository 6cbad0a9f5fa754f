#include "driver/run/run.h"

#include "config/keyed_snapshot.h"
#include "driver/check/check.h"
#include "driver/mail/netmail_message.h"
#include "driver/run/command_line.h"
#include "driver/run/send_new_files.h"
#include "driver/settings/setting_table.h"
#include "driver/settings/settings.h"
#include "platform/console.h"
#include "platform/directory_lock.h"
#include "platform/file.h"
#include "platform/new_file.h"
#include "platform/program_path.h"
#include "platform/stop_signal.h"

#include <new>

namespace driver {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFatal = 1;
constexpr int kExitUsageError = 2;
// Everything was sent, but the log could not record every file: the next run offers those
// again. Not 0, so that cron, systemd and a batch file's IF ERRORLEVEL 1 see it.
constexpr int kExitNotAllRecorded = 3;

// The D'Bridge rescan flag: an empty DBRIDGE.RSN whose appearance makes the mailer rescan its
// netmail at once, so that it takes up the messages the run has just written. Created, or
// emptied, when a rescan is requested; a warning when it cannot be.
void createRescanFlag(const RunSettings& settings, Warnings& warnings) {
    if (!settings.rescanRequested)
        return;
    if (!platform::createEmptyFile(settings.rescanFlagPath))
        warnings.warn("Warning: Unable to create a D'Bridge netmail rescan file");
}

Status runSteps(config::KeyedSnapshot& reader, const std::string& programPath,
                RunSettings& settings, bool& notAllRecorded) {
    // Each warning is printed as the run meets it.
    ConsoleWarnings warnings;
    if (Status status = readSettings(reader, programPath, settings, warnings); status.isFatal())
        return status;
    // From the highest-number search to the rescan flag the run has the message directory to
    // itself: a second run started meanwhile waits, then sees this one's log lines and
    // messages, so that no file is taken by both and no number chosen twice. Where the
    // directory cannot be locked the run goes on as it would without the lock; where another
    // holds it past the wait, the run ends before it writes anything, so that cron's runs do
    // not pile up behind a stuck one.
    // Without a message directory the outbound is what two runs share.
    const bool withMessages = !settings.messageDirectory.empty();
    const platform::DirectoryLock runLock(
        withMessages ? settings.messageDirectory : settings.outboundDirectory, settings.lockWait);
    if (platform::stopRequested())
        return stoppedBySignal();
    if (runLock.wasHeldElsewhere())
        return Status::fatal(
            withMessages
                ? "Another run holds " + settingKey(Setting::MessageDir) + ". Aborting..."
                : "Another run holds " + settingKey(Setting::OutboundDir) + ". Aborting...");
    // With the directory to itself, the run knows that a temporary message file there is left
    // over from a run that was killed.
    if (withMessages && runLock.isHeld())
        platform::removeLeftoverTemporaries(settings.messageDirectory);
    FidoMessage message = messageTemplate(settings);
    if (Status status = sendNewFiles(settings, message, warnings, notAllRecorded); status.isFatal())
        return status;
    createRescanFlag(settings, warnings);
    return Status::ok();
}

// Prints the line of a fatal status while the run's objects still exist; they go after it.
int exitStatus(const Status& status, bool notAllRecorded = false) {
    if (!status.isFatal())
        return notAllRecorded ? kExitNotAllRecorded : kExitDone;
    platform::consoleLine(status.line());
    return kExitFatal;
}

// A run on a configuration file, or the usage line; the banner has been printed.
int runConfiguration(const CommandLine& commandLine, const char* argv0) {
    const std::string programPath = platform::programPath(argv0);
    const std::string configurationFile = configurationFileName(commandLine, programPath);
    if (commandLine.request == Request::Usage)
        return exitStatus(Status::fatal(kUsage));
    // Read once, before the first setting: every lookup answers from what the file held then,
    // and a long destination list costs no more than its lines.
    config::KeyedSnapshot reader(configurationFile.c_str());
    RunSettings settings;
    // From here a stop signal ends the run at its next safe point, never in the middle of a
    // write or with a busy flag left behind.
    platform::catchStopSignals();
    bool notAllRecorded = false;
    const Status status = runSteps(reader, programPath, settings, notAllRecorded);
    return exitStatus(status, notAllRecorded);
}

int runRequest(int argc, const char* const* argv) {
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (commandLine.request == Request::Check) {
        const std::string programPath = platform::programPath(argc > 0 ? argv[0] : "");
        return checkConfiguration(configurationFileName(commandLine, programPath), programPath,
                                  commandLine.json ? CheckOutput::Json : CheckOutput::Text);
    }
    if (commandLine.request == Request::Version) {
        platform::consoleLine(bannerFirstLine());
        return kExitDone;
    }
    if (!commandLine.quiet)
        writeBanner();
    switch (commandLine.request) {
    case Request::Help:
        writeHelp();
        return kExitDone;
    case Request::UnknownOption:
        platform::consoleLine("Unknown option " + commandLine.unknownOption +
                              "; try talven --help");
        return kExitUsageError;
    case Request::JsonWithoutCheck:
        platform::consoleLine("Option --json goes with --check; try talven --help");
        return kExitUsageError;
    default:
        return runConfiguration(commandLine, argc > 0 ? argv[0] : "");
    }
}

} // namespace

int runTalven(int argc, const char* const* argv) {
    // Out of memory ends the run as any fatal error does, once the run's objects are gone: what
    // was written before stays, and the files of unfinished batches are not logged.
    try {
        return runRequest(argc, argv);
    } catch (const std::bad_alloc&) {
        platform::consoleLine("Out of memory");
        return kExitFatal;
    }
}

} // namespace driver
