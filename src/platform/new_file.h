// Files that appear whole or not at all. A stored message is written first as a file without a
// name (where the file system has them) or under a temporary name in its own directory, and
// then given its name without replacing anything, so that a mailer or a tosser scanning the
// directory never finds a part of one, whatever stops the writer.
#pragma once

#include "platform/existing_file.h"
#include "platform/host_types.h"

#include <string>

namespace platform {

// Temporary names begin with it. A leading dot makes a name that is no DOS 8.3 name and no
// mailer's outbound name, so no FidoNet program takes such a file for one of its own.
constexpr const char* kTemporaryPrefix = ".talven.";

// A new file on its way to its name.
struct NewFileDraft {
    int fd = -1;
    bool unnamed = false;      // made without a name: nothing of it shows in the directory
    std::string temporaryPath; // otherwise the temporary name it stands under
    unsigned mode = 0666;      // less the umask
};

// Starts a new file in the directory of host path `target`, with `mode` (0666 unless said)
// less the umask. A failure when the directory takes no new file.
HostStatus startNewFile(const std::string& target, NewFileDraft& draft, unsigned mode = 0666);

// Gives the draft the owner and group of the directory it is published in, so that the
// mailer that owns that directory can read a file no one else may: the group where the
// run's user may give it, the owner too where the run is root. False when the directory
// cannot be asked; a group the run cannot give is left as it is.
bool takeDirectoryOwnership(const NewFileDraft& draft, const std::string& target);

enum class Publication {
    Published,     // the file stands at its name, whole
    NameTaken,     // something stands at the name; it is left untouched
    Failed,        // nothing was published
    SourceChanged, // publishAlias: the file is not the one judged any more, or changed
};

enum class Durability {
    Later,      // the caller flushes the file system before it relies on the file
    BeforeName, // the bytes are on stable storage before the name is given
};

// Writes `bytes` to the draft and gives it the name `target` without replacing anything that
// stands there: a link of the unnamed file, or a no-replace rename (or a hard link) of the
// temporary one. Where the file system can do none of these, the file is created at `target`
// exclusively and written there, and removed again when the write fails. Nothing of the
// draft is left afterwards, whatever the outcome, unless the process is killed on the way.
// `why`, where given, tells what failed when nothing was published.
Publication publishNewFile(NewFileDraft& draft, const std::string& target, const std::string& bytes,
                           Durability durability = Durability::Later, HostStatus* why = nullptr);

// Gives the file at host path `source` (a symbolic link's target, where it is one) a second
// name, `target`, without replacing anything that stands there: a hard link, or where the
// host cannot link the two (another file system, a file another user owns) a copy made
// block by block and written whole, on stable storage before it has its name. What gets the
// name is the file `identity` describes, with the bytes it had then: SourceChanged, with
// nothing published, when the file at `source` is another one or changed since.
Publication publishAlias(const std::string& source, const FileIdentity& identity,
                         const std::string& target);

// Creates an empty file at `target` exclusively, never through a link planted there.
Publication createEmptyFileExclusively(const std::string& target);

// Gives up the draft: nothing is published.
void dropNewFile(NewFileDraft& draft);

// Removes the temporary files that a killed writer left in the directory at the DOS path.
// Only for a caller that knows no other writer is at work there.
void removeLeftoverTemporaries(const std::string& dosDirectory);

} // namespace platform
