#include "platform/os.h"

namespace platform {

// The host this program is built for (posix/posix_os.cpp, windows/windows_os.cpp).
Os& hostOs();

namespace {

Os* current = nullptr;

} // namespace

Os& os() {
    return current != nullptr ? *current : hostOs();
}

ScopedOs::ScopedOs(Os& replacement) : previous_(current) {
    current = &replacement;
}

ScopedOs::~ScopedOs() {
    current = previous_;
}

} // namespace platform
