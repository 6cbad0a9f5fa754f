// The calls of the seam that the C and C++ standard libraries answer alike on every host: the
// environment, the console's streams, the clocks, a wait, the local calendar's time and a
// number no one can foresee. Each
// real host (posix/posix_os.cpp, windows/windows_os.cpp) derives from it and makes the rest
// of its calls.
#pragma once

#include "platform/os.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <thread>

namespace platform {

class StandardLibraryOs : public Os {
  public:
    HostStatus environment(const char* name, std::string& value) override {
        const char* const found = std::getenv(name);
        if (found == nullptr)
            return HostStatus::failure(HostFault::NotFound);
        value = found;
        return HostStatus::success();
    }

    HostStatus consoleWrite(const char* bytes, std::size_t count) override {
        return written(std::fwrite(bytes, 1, count, stdout) == count);
    }
    HostStatus consoleFlush() override { return written(std::fflush(stdout) == 0); }
    HostStatus errorWrite(const char* bytes, std::size_t count) override {
        return written(std::fwrite(bytes, 1, count, stderr) == count && std::fflush(stderr) == 0);
    }

    std::time_t now() override { return std::time(nullptr); }
    std::uint64_t unforeseeableNumber() override {
        static std::random_device source;
        return (static_cast<std::uint64_t>(source()) << 32) ^ static_cast<std::uint64_t>(source());
    }
    std::chrono::steady_clock::time_point steadyNow() override {
        return std::chrono::steady_clock::now();
    }
    void sleepFor(std::chrono::steady_clock::duration duration) override {
        std::this_thread::sleep_for(duration);
    }
    std::time_t localToTime(std::tm& calendar) override { return std::mktime(&calendar); }

  private:
    // A stream tells only that it failed.
    static HostStatus written(bool all) {
        return all ? HostStatus::success() : HostStatus::failure(HostFault::IoError);
    }
};

} // namespace platform
