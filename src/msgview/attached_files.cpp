#include "msgview/attached_files.h"

#include "msgview/attributes.h"

namespace msgview {

std::vector<std::string> attachedFiles(const MessageRecord& message) {
    std::vector<std::string> paths;
    if (!(message.attribute & kFileAttached))
        return paths;
    std::string current;
    for (const char c : message.subject + ' ') {
        if (c != ' ') {
            current += c;
        } else if (!current.empty()) {
            paths.push_back(current);
            current.clear();
        }
    }
    return paths;
}

} // namespace msgview
