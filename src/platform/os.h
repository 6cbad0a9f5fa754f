// The one seam between this layer and the host, cut at this layer's own operations: open a
// file as asked, make one no one else can have planted, name it without replacing anything,
// list a directory, lock, flush, and the process's facts. Each host (posix/, windows/) makes
// them of its own API; a test puts another in place with a ScopedOs, to count the calls and
// make the n-th of a kind fail. A call that can fail gives a HostStatus: success, or the
// fault this layer tells apart, with the host's own code kept. The calls are listed once, in
// platform/host_calls.def; a replacement derives from PassThroughOs (platform/
// pass_through_os.h), which hands every call it does not override to the Os it wraps.
#pragma once

#include "platform/host_types.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace platform {

// The kinds of call that can fail, for a test that counts or fails them.
enum class Call {
#define TALVEN_HOST_CALL(Kind, name, parameters, arguments) Kind,
#define TALVEN_HOST_QUERY(Type, name, parameters, arguments)
#include "platform/host_calls.def"
#undef TALVEN_HOST_CALL
#undef TALVEN_HOST_QUERY
    Count // the number of kinds, not a call
};

class Os {
  public:
    virtual ~Os() = default;

#define TALVEN_HOST_CALL(Kind, name, parameters, arguments) virtual HostStatus name parameters = 0;
#define TALVEN_HOST_QUERY(Type, name, parameters, arguments) virtual Type name parameters = 0;
#include "platform/host_calls.def"
#undef TALVEN_HOST_CALL
#undef TALVEN_HOST_QUERY
};

// The host's own name of its null device.
extern const char* const kNullDevice;

// The Os in force: the host itself unless a ScopedOs has put another in place.
Os& os();

// Puts `replacement` in force for its lifetime; the one before comes back after.
class ScopedOs {
  public:
    explicit ScopedOs(Os& replacement);
    ~ScopedOs();
    ScopedOs(const ScopedOs&) = delete;
    ScopedOs& operator=(const ScopedOs&) = delete;

  private:
    Os* previous_;
};

} // namespace platform
