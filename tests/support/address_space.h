// Whether a test may bound the address space of a child: a sanitizer build reserves its
// address space in terabytes at start, and no limit fits it.
#pragma once

inline bool addressSpaceCanBeLimited() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}
