/*
 * Splits a file-attach subject into paths and tests each on the host, and can then redo that
 * result from the paths a flow file gives.
 */
#include "msgview/attached_files.h"

#include "fido/attributes.h"
#include "fido/fido_message.h"
#include "platform/dos_path.h"

namespace msgview {

namespace {

bool fileFoundHere(const std::string& path) {
    platform::PathFacts facts;
    return platform::pathFacts(path, facts) && facts.exists && !facts.directory;
}

} // namespace

std::vector<AttachedFile> attachedFiles(std::uint16_t attribute, const std::string& subject) {
    std::vector<AttachedFile> files;
    // With this bit the subject holds the paths of the attached files.
    if (!(attribute & fido::attribute::kFileAttached))
        return files;
    std::string current;
    // The added blank closes the last path; "A.ZIP  B.ZIP" yields two entries, and the double
    // blank adds no empty one.
    for (const char c : subject + ' ') {
        if (c != ' ') {
            current += c;
        } else if (!current.empty()) {
            files.push_back(AttachedFile{current, fileFoundHere(current)});
            current.clear();
        }
    }
    return files;
}

void lookUpThroughFlow(std::vector<AttachedFile>& files, const FlowAttachments& flow) {
    for (AttachedFile& file : files) {
        // The bare name has to be looked up before file.path is overwritten with the flow file's
        // path.
        const auto listed = flow.find(file.path);
        file.foundHere = listed != flow.end() && fileFoundHere(listed->second);
        if (listed != flow.end())
            file.path = listed->second;
    }
}

} // namespace msgview
