// The facts of the POSIX host that the shared code of this layer reads.
#pragma once

namespace platform {

// A file's owner bits alone decide what its owner may do with it: no group, other or
// access-list entry is looked at for the owner, so a file this process's user owns with the
// owner's read bit set is readable without asking the host.
constexpr bool kOwnerBitsDecideForTheOwner = true;

} // namespace platform
