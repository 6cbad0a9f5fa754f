// talven-msg runs for the viewer tests, by the shared child-process runner.
#include "run_program.h"

#include "support/child_process.h"

ProgramRun runTalvenMsg(const std::vector<std::string>& arguments) {
    ChildSpec spec;
    spec.program = TALVEN_MSG_PATH;
    spec.arguments = arguments;
    ChildResult result = runChild(spec);
    return ProgramRun{result.exitStatus, std::move(result.output), std::move(result.errors)};
}
