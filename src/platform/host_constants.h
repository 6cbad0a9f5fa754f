// The numbers the seam's calls take and give (open flags, lock operations, access modes,
// signals, errno values) under their POSIX names, and the host's facts beside them: the
// host's own folder has them (posix/ or windows/, chosen when the build is configured).
#pragma once

#include "platform/host/host_constants.h"
