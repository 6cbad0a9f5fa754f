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
    return !isEmpty() && subject_.size() + entryLength >= kSubjectLimit;
}

Status FileBatch::add(const std::string& name, std::int64_t size) {
    subject_ += subjectDirectory_ + name + ' ';
    files_.push_back({name, size});
    if (withFileList_)
        return appendText(fileListRow(name, size));
    return Status::ok();
}

Status FileBatch::appendText(const std::string& more) {
    if (text_.size() + more.size() > kTextLimit)
        return Status::fatal(kTooLongMessage);
    text_ += more;
    return Status::ok();
}

std::string fileListRow(const std::string& name, std::int64_t size) {
    return text::nameAndSizeRow(name, "  ", size, "\r\n");
}

} // namespace driver
