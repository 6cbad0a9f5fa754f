// talven-msg runs for the viewer tests, by the shared child-process runner.
#include "run_program.h"

#include "support/child_process.h"

namespace {

// Only the run with a memory limit starts from this spec. runTalvenMsg fills in the same program
// path and unset pattern itself, so a change to either has to be made in both places.
ChildSpec talvenMsg(const std::vector<std::string>& arguments) {
    ChildSpec spec;
    spec.program = TALVEN_MSG_PATH;
    spec.arguments = arguments;
    spec.unsetEnvironment = {"TALVEN_DRIVE_*"};
    return spec;
}

// Takes the result by value so that both captured texts can be moved out instead of copied.
ProgramRun programRun(ChildResult result) {
    return ProgramRun{result.exitStatus, std::move(result.output), std::move(result.errors)};
}

} // namespace

ProgramRun runTalvenMsgWithin(unsigned long long bytes, const std::vector<std::string>& arguments) {
    ChildSpec spec = talvenMsg(arguments);
    spec.addressSpaceLimit = bytes;
    return programRun(runChild(spec));
}

ProgramRun runTalvenMsg(const std::vector<std::string>& arguments,
                        const std::vector<std::pair<std::string, std::string>>& environment) {
    ChildSpec spec;
    spec.program = TALVEN_MSG_PATH;
    spec.arguments = arguments;
    spec.unsetEnvironment = {"TALVEN_DRIVE_*"};
    // A TALVEN_DRIVE_C passed by a test reaches the child although the pattern above matches its
    // name.
    spec.setEnvironment = environment;
    ChildResult result = runChild(spec);
    return ProgramRun{result.exitStatus, std::move(result.output), std::move(result.errors)};
}
