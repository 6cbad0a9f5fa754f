// The facts of the Windows host that the shared code of this layer reads.
#pragma once

namespace platform {

// Windows decides what a file's owner may do by the file's security and its sharing at open
// time: the mode bits tell nothing, and the host is asked.
constexpr bool kOwnerBitsDecideForTheOwner = false;

} // namespace platform
