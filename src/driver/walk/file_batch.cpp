/*
 * Grows one message's subject and text together, a file at a time. start() comes before the first
 * add(), since the constructor leaves the text without the letter. add() checks only the text, so
 * a caller that needs the subject bounded asks isNameTooLong() and isFullFor() first.
 */
#include "driver/walk/file_batch.h"

#include "text/columns.h"

#include <string>
#include <utility>

namespace driver {

namespace {

constexpr const char* kTooLongMessage = "Fatal: Too long message. Aborting...";

} // namespace

FileBatch::FileBatch(std::string subjectDirectory, std::string letter, bool withFileList)
    : subjectDirectory_(std::move(subjectDirectory)), letter_(std::move(letter)),
      withFileList_(withFileList) {}

Status FileBatch::start() {
    subject_.clear();
    files_.clear();
    text_ = letter_;
    if (withFileList_)
        return appendText(kFileListHeader);
    return Status::ok();
}

bool FileBatch::isNameTooLong(const std::string& name) const {
    return subjectDirectory_.size() + name.size() >= kSubjectLimit;
}

bool FileBatch::isFullFor(const std::string& name) const {
    const std::size_t entryLength = subjectDirectory_.size() + name.size() + 1;
    // The blank counts: a subject of 40 takes an entry of 30 but not 31, while a lone entry may
    // fill all 71.
    return !isEmpty() && subject_.size() + entryLength >= kSubjectLimit;
}

Status FileBatch::add(const std::string& name, std::int64_t size) {
    subject_ += subjectDirectory_;
    subject_ += name;
    subject_ += ' ';
    files_.push_back({name, size});
    if (!withFileList_)
        return Status::ok();
    row_.clear();
    text::appendNameAndSizeRow(row_, name, "  ", size, "\r\n");
    return appendText(row_);
}

Status FileBatch::appendText(const std::string& more) {
    // With a letter of 8000 and the 97-character header, three 26-character rows reach 8175 and a
    // fourth is fatal.
    if (text_.size() + more.size() > kTextLimit)
        return Status::fatal(kTooLongMessage);
    text_ += more;
    return Status::ok();
}

} // namespace driver
