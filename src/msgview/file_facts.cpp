#include "msgview/file_facts.h"

#include <cctype>
#include <sys/stat.h>

#include "platform/dos_path.h"
#include "platform/file.h"

namespace msgview {

FileFacts factsOf(const std::string& path) {
    FileFacts facts;
    if (path.size() >= 2 && path[1] == ':')
        facts.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    std::string hostPath;
    facts.driveMapped = host::resolvePath(path, hostPath);
    struct stat status;
    if (!facts.driveMapped || ::stat(hostPath.c_str(), &status) != 0)
        return facts;
    facts.exists = true;
    facts.directory = S_ISDIR(status.st_mode);
    facts.size = status.st_size;
    return facts;
}

int byteAt(const std::string& path, std::int64_t offset) {
    host::File file(path, host::FileMode::ReadBinary);
    if (!file.isOpen() || !file.seek(offset))
        return -1;
    return file.readByte();
}

long wordAt(const std::string& path, std::int64_t offset) {
    host::File file(path, host::FileMode::ReadBinary);
    unsigned char bytes[2];
    if (!file.isOpen() || !file.seek(offset) || file.read(bytes, 2) != 2)
        return -1;
    return bytes[0] | (bytes[1] << 8);
}

} // namespace msgview
