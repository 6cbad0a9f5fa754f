// Files that appear whole or not at all. A stored message is written under a temporary name
// in its own directory and then given its name without replacing anything, so that a mailer
// or a tosser scanning the directory never finds a part of one, whatever stops the writer.
#pragma once

#include <string>

namespace host {

// Temporary names begin with it. A leading dot makes a name that is no DOS 8.3 name and no
// mailer's outbound name, so no FidoNet program takes such a file for one of its own.
constexpr const char* kTemporaryPrefix = ".talven.";

// Creates an empty temporary file, exclusively, in the directory of host path `target`, with
// mode 0666 less the umask. Returns its descriptor and its host path, or -1.
int createTemporaryBeside(const std::string& target, std::string& temporaryPath);

enum class Publication {
    Published, // the file stands at its name, whole
    NameTaken, // something appeared at the name meanwhile; it is left untouched
    Failed,    // nothing was published
};

// Writes `bytes` to the temporary file `fd`, closes it and gives it the name `target` without
// replacing anything that stands there. Where the file system can do neither a no-replace
// rename nor a hard link, the file is created at `target` exclusively and written there, and
// removed again when the write fails. The temporary file is gone afterwards, whatever the
// outcome, unless the process is killed on the way.
Publication publishNewFile(int fd, const std::string& temporaryPath, const std::string& target,
                           const std::string& bytes);

// Removes the temporary files that a killed writer left in the directory at the DOS path.
// Only for a caller that knows no other writer is at work there.
void removeLeftoverTemporaries(const std::string& dosDirectory);

} // namespace host
