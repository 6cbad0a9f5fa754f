// talven: sends the new files of a watched directory as file-attach netmail messages.
#include "driver/run/run.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    // Past a file-size limit a write is to fail and be reported, not to kill the process; a
    // console that went away must not kill a run half-way: the run's status is what it did.
    platform::ignoreWriteSignals();
    return driver::runTalven(argc, argv);
}
