// The signals that ask a run to stop (SIGTERM from a service manager or a shutdown, SIGINT
// from a terminal, SIGHUP from a closed session): caught, so that the run ends at its next
// safe point with what it wrote committed and its busy flags removed, instead of in the
// middle of a write.
#pragma once

namespace platform {

// From now on SIGTERM, SIGINT and SIGHUP only note that a stop was asked for.
void catchStopSignals();

// True once one of them has arrived.
bool stopRequested();

// Forgets an arrived stop signal, for a process that runs more than once (a test).
void forgetStopRequest();

} // namespace platform
