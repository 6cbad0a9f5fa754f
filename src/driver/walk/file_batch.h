// One batch of new files: the files that one message attaches. Its subject names their paths
// and is bounded by the 71 characters of the message's subject field; its text is the letter
// and, when ADD_FILELIST is on, a table of the files and their sizes.
#pragma once

#include "driver/run/status.h"
#include "driver/settings/text_limit.h"
#include "platform/directory_scan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace driver {

constexpr std::size_t kSubjectLimit = 71;

class FileBatch {
  public:
    // `subjectDirectory` stands before each name in the subject (empty: bare names).
    FileBatch(std::string subjectDirectory, std::string letter, bool withFileList);

    // Empties the batch: no subject, and the text back to the letter and, with the file list
    // on, the table header. Fatal when the text would pass kTextLimit.
    Status start();

    // True when a file of this name can never join a subject: its path alone leaves no room
    // for the blank after it.
    bool isNameTooLong(const std::string& name) const;

    // True when the file's entry (subject directory, name and a blank) does not fit the subject
    // with the files already there. An empty batch takes any file of a fitting name.
    bool isFullFor(const std::string& name) const;

    // Adds the file's entry to the subject and, with the file list on, its row to the text:
    // the name right-aligned in 12 columns (a long name in full), two blanks and the size
    // right-aligned in 10 (a larger size takes more), then CR LF, 26 characters in the ordinary
    // case. Fatal when the text would pass kTextLimit.
    Status add(const std::string& name, std::int64_t size);

    bool isEmpty() const { return subject_.empty(); }
    const std::string& subject() const { return subject_; }
    const std::string& text() const { return text_; }
    // The files of the batch, in the order of the subject's entries.
    const std::vector<platform::DirectoryEntry>& files() const { return files_; }

  private:
    Status appendText(const std::string& more);

    const std::string subjectDirectory_;
    const std::string letter_;
    const bool withFileList_;
    std::string subject_;
    std::string text_;
    std::vector<platform::DirectoryEntry> files_;
    std::string row_; // the file list's row being added
};

// 97 characters: two empty lines, "***", a caption and the two column heads.
constexpr const char* kFileListHeader = "\r\n\r\n***\r\n\r\nAttached files\r\n--------------\r\n"
                                        "\r\nFile name           Size\r\n"
                                        "------------  ----------\r\n";

} // namespace driver
