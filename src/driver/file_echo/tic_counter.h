// The counter TIC names are drawn from, kept in the outbound itself (talven.seq), so that a
// name never comes back at a node: not in the next run of the same second, not after a
// restart, not with the clock set back, not when two configurations hatch into one outbound.
// Each commit reserves the values it may use under the file's lock, and the next value is on
// stable storage before any of them names a TIC.
#pragma once

#include "driver/run/status.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace driver {

// The counter's file in the outbound: no mailer's or tosser's name (no packet, flow file,
// busy flag or TIC).
constexpr const char* kTicCounterName = "talven.seq";

// Reserves `count` values for the caller, the first at least `atLeast`, from the counter in
// the outbound at host path `outboundDirectory`, and sets `first` to the first of them.
// Waits at most `longestWait` for another run that holds the counter. Fatal when something
// other than a regular file of one name stands at the counter's name, or it cannot be
// written; where the file system has no locks, the counter is kept without one.
Status reserveTicNumbers(const std::string& outboundDirectory, std::uint64_t atLeast,
                         std::uint64_t count, std::chrono::milliseconds longestWait,
                         std::uint64_t& first);

// What a run would meet at the counter's name, found without changing anything: ok, or the
// line that ends the run there.
Status lookAtTicCounter(const std::string& outboundDirectory);

} // namespace driver
