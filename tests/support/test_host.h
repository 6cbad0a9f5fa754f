// What the tests take from the host beyond the standard library, under the POSIX names, on
// Windows too (setting the environment, the id types), and the few facts of a host a test
// spells its expectations with.
#pragma once

#include "platform/directory_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/types.h>

// Ends a test on Windows, saying why: it needs what only POSIX has (symbolic links, FIFOs,
// file modes, a file size limit, names that differ only in case or hold control bytes), or
// its expectations are spelled in POSIX host paths.
#ifdef _WIN32
#define TALVEN_SKIP_ON_WINDOWS(reason) GTEST_SKIP() << "not on Windows: " << (reason)
#else
#define TALVEN_SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif

// True for the file that holds a directory's run lock where the host cannot lock a directory
// (Windows): it stays, and is no message, packet or flow file.
inline bool isRunLockFile(const std::string& name) {
#ifdef _WIN32
    return name == platform::kLockFileName;
#else
    (void)name;
    return false;
#endif
}

// A host path written with '/' between its components, spelled as the host spells it.
inline std::string hostPath(std::string path) {
#ifdef _WIN32
    for (char& c : path)
        c = c == '/' ? '\\' : c;
#endif
    return path;
}

// The host's null device.
#ifdef _WIN32
constexpr const char* kNullDevicePath = "NUL";
#else
constexpr const char* kNullDevicePath = "/dev/null";
#endif

#ifdef _WIN32
using uid_t = unsigned;
using gid_t = unsigned;

inline int setenv(const char* name, const char* value, int) {
    return _putenv_s(name, value);
}

// The account a test runs as, as the Windows host numbers it (never root).
inline uid_t geteuid() {
    return 1;
}

// An empty value removes the variable on Windows.
inline int unsetenv(const char* name) {
    return _putenv_s(name, "");
}
#endif
