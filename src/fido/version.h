// The name and version that the program gives itself: in the banner, as the default sender
// name and in the PID kludge line of every message; talven-msg shows the same version. It
// lives in the toolkit because both programs stand on it.
#pragma once

namespace fido {

constexpr const char* kProgramName = "TALVEN 1.10";

namespace detail {
constexpr const char* afterFirstBlank(const char* text) {
    while (*text != ' ')
        ++text;
    return text + 1;
}
} // namespace detail

// The version alone, "1.10": what follows the name in kProgramName.
constexpr const char* kVersion = detail::afterFirstBlank(kProgramName);

} // namespace fido
