// The numbers the seam's calls take and give (open flags, lock operations, access modes,
// signals, errno values) under their POSIX names on Windows: the ones its C library lacks are
// given here, at values that collide with none it has, and the Windows host reads them
// (windows_os.cpp).
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <io.h>
#include <unistd.h>

#define O_NOFOLLOW 0x010000
#define O_CLOEXEC 0x020000  // every handle is the process's own already
#define O_NONBLOCK 0x040000 // no open of a file waits on Windows
#define O_DIRECTORY 0x080000
#define O_TMPFILE 0x100000 // refused: the host has no unnamed file
#define O_NOCTTY 0

#define F_GETFL 3
#define F_SETFL 4

#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8

#define AT_FDCWD (-100)
#define AT_SYMLINK_FOLLOW 0x400
#define AT_EMPTY_PATH 0x1000

#define SIGHUP 1
#define SIGPIPE 13
#define SIGXFSZ 25

#ifndef EDQUOT
#define EDQUOT 10069
#endif

namespace platform {

// Windows decides what a file's owner may do by the file's security and its sharing at open
// time: the mode bits tell nothing, and the host is asked.
constexpr bool kOwnerBitsDecideForTheOwner = false;

} // namespace platform
