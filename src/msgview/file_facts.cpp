/*
 * Asks the host layer for the facts about a path, and opens the file only to fetch a single word.
 */
#include "msgview/file_facts.h"

#include "platform/dos_path.h"
#include "platform/file.h"

#include <cctype>

namespace msgview {

FileFacts factsOf(const std::string& path) {
    FileFacts facts;
    // Without a colon in second place drive stays 0; "d:\IN" gives 'D'.
    if (path.size() >= 2 && path[1] == ':')
        facts.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    platform::PathFacts found;
    facts.driveMapped = platform::pathFacts(path, found);
    facts.exists = found.exists;
    facts.directory = found.directory;
    facts.size = found.size;
    return facts;
}

long wordAt(const std::string& path, std::int64_t offset) {
    platform::File file(path, platform::FileMode::ReadBinary);
    unsigned char bytes[2];
    if (!file.isOpen() || !file.seek(offset) || file.read(bytes, 2) != 2)
        return -1;
    // The low byte comes first: 0x34 0x12 gives 0x1234.
    return bytes[0] | (bytes[1] << 8);
}

} // namespace msgview
