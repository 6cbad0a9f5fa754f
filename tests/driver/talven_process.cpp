// The talven runs of the end-to-end tests, as child processes of the shared runner.
#include "talven_process.h"

StartedTalven startTalven(const TalvenInvocation& invocation) {
    ChildSpec spec;
    spec.program = invocation.program;
    spec.argv0 = invocation.argv0;
    spec.arguments = invocation.arguments;
    spec.workingDirectory = invocation.workingDirectory;
    // Drive mappings of the test process itself must not reach the program under test.
    spec.unsetEnvironment = {"TALVEN_DRIVE_*"};
    spec.setEnvironment = invocation.environment;
    if (invocation.fileSizeLimit >= 0)
        spec.fileSizeLimit = static_cast<unsigned long long>(invocation.fileSizeLimit);
    spec.bindFileModes = invocation.fileModesBind;
    spec.user = invocation.user;
    return startChild(spec);
}

TalvenRun finishTalven(StartedTalven&& started) {
    return finishChild(std::move(started));
}

TalvenRun runTalven(const TalvenInvocation& invocation) {
    return finishTalven(startTalven(invocation));
}

bool fileModesBindRuns() {
    return fileModesCanBind();
}
