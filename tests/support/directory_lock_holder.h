// The run lock of a directory held as another run would hold it, kept for the lifetime of
// the returned descriptor: an exclusive flock on a descriptor of the directory's own on
// POSIX, LockFileEx on the lock file in it on Windows.
#pragma once

#include "platform/directory_lock.h"
#include "support/child_process.h"

#include <fcntl.h>
#include <string>

#ifdef _WIN32
#include <io.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/file.h>
#endif

// An invalid descriptor when the directory cannot be opened or locked.
inline UniqueFd holdDirectoryLock(const std::string& directory) {
#ifdef _WIN32
    const HANDLE file = CreateFileA((directory + "\\" + platform::kLockFileName).c_str(),
                                    GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return UniqueFd();
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(file);
        return UniqueFd();
    }
    return UniqueFd(_open_osfhandle(reinterpret_cast<intptr_t>(file), 0));
#else
    UniqueFd holder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (holder.valid() && ::flock(holder.get(), LOCK_EX) != 0)
        holder.reset();
    return holder;
#endif
}
