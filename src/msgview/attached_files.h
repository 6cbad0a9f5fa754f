// The attached files of a file-attach message, which its subject lists by path, and whether
// each can be found on this host.
#pragma once

#include "msgview/message_record.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace msgview {

// The paths in `subject`, split at blanks, when `attribute` has the FileAttached bit; otherwise
// none. Each path is looked up as talven resolves one, through the host layer: a DOS path
// through the drive mapping and without regard to case, a relative one from the current
// directory. It is found when a file stands there; a directory, a missing path or one on a
// drive that is not mapped is not.
std::vector<AttachedFile> attachedFiles(std::uint16_t attribute, const std::string& subject);

// The files a node's flow file names for sending, by their bare names: a packet's subject
// names its attached files so, and the mailer sends the files its flow file names.
using FlowAttachments = std::map<std::string, std::string>;

// Each of `files` (bare names from a packed subject) as the node's flow file names it, found
// when a file stands at that path; a name no flow line has is not found.
void lookUpThroughFlow(std::vector<AttachedFile>& files, const FlowAttachments& flow);

} // namespace msgview
