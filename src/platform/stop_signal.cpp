/*
 * Keeps one flag that the handler sets and the run polls; a signal handler may do little more than
 * that, and the flag stays set until it is forgotten.
 */
#include "platform/stop_signal.h"

#include "platform/os.h"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t stopAsked = 0;

extern "C" void noteStop(int) {
    stopAsked = 1;
}

} // namespace

void catchStopSignals() {
    os().catchStopRequests(noteStop);
}

bool stopRequested() {
    return stopAsked != 0;
}

void forgetStopRequest() {
    stopAsked = 0;
}

} // namespace platform
