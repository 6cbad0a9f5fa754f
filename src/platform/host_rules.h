// What the hosts do differently beyond their calls: how a path begins and compares, what the
// console shows, where an unmapped drive is, and what the run lock holds. Declared once here,
// each host's folder (posix/, windows/) defines them in its host_rules.cpp, and the build
// takes the one of the host it is configured for.
#pragma once

#include "platform/drive_map.h"

#include <optional>
#include <string>

namespace platform {

// A drive's root (`C:\`) begins `path`: on Windows alone.
bool beginsAtDriveRoot(const std::string& path);

// Whether two spellings of a path name the same entry to the host: without regard to ASCII
// case on Windows, byte for byte on POSIX.
bool sameSpelling(const std::string& a, const std::string& b);

// Whether the console shows UTF-8: on POSIX as the locale the environment asks for says
// (LC_ALL, then LC_CTYPE, then LANG, the first set and not empty, as setlocale picks it); a
// Windows console shows its OEM code page whatever the environment says.
bool localeIsUtf8();

// The directory of a drive no TALVEN_DRIVE_ variable maps: on Windows the drive's own root;
// on POSIX C: is the root of the tree, and no other drive is there.
bool unmappedDriveDir(int drive, std::string& dir);

// Where the working directory `cwd` lies before any mapped drive is looked at: on Windows on
// its own drive, on POSIX under the root, on no drive.
WorkingPlace unmappedPlace(const std::string& cwd);

// The drives that may hold the working directory beside the one it lies on: on Windows only
// the mapped ones, so that no drive of the host (a floppy, a share) is asked after in vain.
bool mayHoldWorkingDirectory(int drive);

// The current directory the host keeps for a drive it is not on: Windows keeps one for each
// unmapped drive (false when the drive is not there); none otherwise.
std::optional<bool> hostKeptDrivePlace(int drive, std::string& root, std::string& below);

// What holds the run lock of the directory at `hostDirectory`, opened: on POSIX the directory
// itself, opened to read. Windows locks only ranges of files, so there the lock is held on a
// file of its own in the directory, which stays; its name is no mailer's (no flow file, packet
// or busy flag), and one that is not there yet is made unless `create` is false. Windows'
// locks bind everyone, so the lock is taken only on a regular file with no other name, opened
// to read: a link planted under the name (which O_NOFOLLOW refuses) or a hard link to another
// file never locks that file. -1 when it cannot be opened.
int openLockTarget(const std::string& hostDirectory, bool create);

} // namespace platform
