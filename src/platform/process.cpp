#include "platform/process.h"

#include "platform/os.h"

#include <csignal>

namespace platform {

std::optional<std::string> environmentVariable(const std::string& name) {
    const char* const value = os().getenv(name.c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::time_t currentTime() {
    return os().now();
}

void ignoreWriteSignals() {
    os().ignoreSignal(SIGXFSZ);
    os().ignoreSignal(SIGPIPE);
}

} // namespace platform
