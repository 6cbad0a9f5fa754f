// The attached files of a file-attach message, which its subject lists by path.
#pragma once

#include <string>
#include <vector>

#include "msgview/message_record.h"

namespace msgview {

// The paths in the subject, split at blanks, when the FileAttached bit is set; otherwise none.
std::vector<std::string> attachedFiles(const MessageRecord& message);

} // namespace msgview
