// talven-msg runs for the viewer tests, by the shared child-process runner.
#include "run_program.h"

#include "support/child_process.h"

ProgramRun runTalvenMsg(const std::vector<std::string>& arguments,
                        const std::vector<std::pair<std::string, std::string>>& environment) {
    ChildSpec spec;
    spec.program = TALVEN_MSG_PATH;
    spec.arguments = arguments;
    spec.unsetEnvironment = {"TALVEN_DRIVE_*"};
    spec.setEnvironment = environment;
    ChildResult result = runChild(spec);
    return ProgramRun{result.exitStatus, std::move(result.output), std::move(result.errors)};
}
