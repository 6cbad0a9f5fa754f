// What the tests take from the host beyond the standard library, under the POSIX names, on
// Windows too: setting the environment and the id types.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/types.h>

// True for the file that holds a directory's run lock where the host cannot lock a directory
// (Windows): it stays, and is no message, packet or flow file.
inline bool isRunLockFile(const std::string& name) {
#ifdef _WIN32
    return name == "TALVEN.LCK";
#else
    (void)name;
    return false;
#endif
}

#ifdef _WIN32

#ifndef EDQUOT
#define EDQUOT 10069 // as the host layer numbers it
#endif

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
