#include "msgview/file_contents.h"

#include "fido/little_endian.h"
#include "platform/file.h"

namespace msgview {

FileContents readContents(const std::string& path) {
    FileContents contents;
    platform::File file;
    contents.opened = file.open(path, platform::FileMode::ReadBinary);
    char buffer[64 * 1024];
    for (std::size_t got = 0; contents.opened && (got = file.read(buffer, sizeof buffer)) > 0;)
        contents.bytes.append(buffer, got);
    contents.failure = file.failure();
    return contents;
}

long wordAt(const std::string& bytes, std::int64_t offset) {
    if (offset < 0 || static_cast<std::uint64_t>(offset) + 2 > bytes.size())
        return -1;
    return fido::wordAt(bytes, static_cast<std::size_t>(offset));
}

} // namespace msgview
