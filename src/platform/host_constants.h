// The host's facts that the shared code of this layer reads: the host's own folder has them
// (posix/ or windows/, chosen when the build is configured).
#pragma once

#include "platform/host/host_constants.h"
