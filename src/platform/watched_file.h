// A file of the watched directory opened as the scan offers it. Whoever may write into that
// directory could link any file the run can read under a name there: a symbolic link is
// followed only when its owner is the run's user, root or the directory's owner (the rule
// Linux applies to links in sticky directories), and a file the run only reads for what it
// says (FILES.BBS) is refused when it has a second name, a hard link that anyone may have
// planted where the host lets him link a file he cannot write.
#pragma once

#include "platform/existing_file.h"
#include "platform/host_types.h"

#include <optional>
#include <string>

namespace platform {

// Whether a symbolic link owned by `linkOwner`, in a directory of which `directory` tells
// (none when it cannot be asked), is taken as what it points to.
bool isTrustedLinkOwner(UserId linkOwner, const FileStatus* directory);

enum class WatchedOpen {
    Opened,
    Missing,
    LinkByAnotherUser, // a symbolic link whose owner the rule above does not trust
    SecondName,        // with OneNameOnly: a regular file that has another name too
    NotRegular,        // a directory, a FIFO, a device, a dangling link
    Failed,            // it cannot be opened (no permission)
};

enum class Names { AnyNumber, OneNameOnly };

// Opens the file at `hostPath` to read, following a trusted link; `file` is left open when
// the outcome is Opened. A link that is swapped for another while it is opened counts as
// made by another user.
WatchedOpen openWatchedFile(const std::string& hostPath, Names names,
                            std::optional<ExistingFile>& file);

} // namespace platform
