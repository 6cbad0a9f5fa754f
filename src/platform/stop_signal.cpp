/*
 * Turns stop signals into a flag that the run must poll through stopRequested; nothing is
 * interrupted by it.
 */
#include "platform/stop_signal.h"

#include "platform/host_constants.h"
#include "platform/os.h"

namespace platform {

namespace {

// A volatile sig_atomic_t is what a signal handler may portably write.
volatile std::sig_atomic_t stopAsked = 0;

extern "C" void noteStop(int) {
    stopAsked = 1;
}

} // namespace

void catchStopSignals() {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        os().catchSignal(signal, noteStop);
}

bool stopRequested() {
    return stopAsked != 0;
}

void forgetStopRequest() {
    stopAsked = 0;
}

} // namespace platform
