// An Os that hands every call to the Os it wraps, so that a replacement derives from it and
// overrides only the calls it changes: a test that fails one kind of call, or records the
// console, still reaches the real host (or the replacement beneath it) for everything else.
#pragma once

#include "platform/os.h"

namespace platform {

class PassThroughOs : public Os {
  public:
    // `inner` outlives this one.
    explicit PassThroughOs(Os& inner) : inner_(inner) {}

#define TALVEN_HOST_CALL(Kind, name, parameters, arguments)                                        \
    HostStatus name parameters override {                                                          \
        return inner_.name arguments;                                                              \
    }
#define TALVEN_HOST_QUERY(Type, name, parameters, arguments)                                       \
    Type name parameters override {                                                                \
        return inner_.name arguments;                                                              \
    }
#include "platform/host_calls.def"
#undef TALVEN_HOST_CALL
#undef TALVEN_HOST_QUERY

  protected:
    Os& inner() const {
        return inner_;
    }

  private:
    Os& inner_;
};

} // namespace platform
