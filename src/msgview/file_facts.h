// What can be learned about a path without reading it, to say in words why a file could not
// be read: whether its drive is mapped, whether it exists, what it is and how long.
#pragma once

#include <cstdint>
#include <string>

namespace msgview {

struct FileFacts {
    char drive = 0;           // the letter of a DOS path that names its drive ("D:\\IN")
    bool driveMapped = false; // a DOS path on an unmapped drive names nothing
    bool exists = false;
    bool directory = false;
    std::int64_t size = 0;
};

// Facts about the DOS or host path `path`, resolved as the toolkit resolves it.
FileFacts factsOf(const std::string& path);

// The 16-bit little-endian word at `offset`, or -1 when it cannot be read in full.
long wordAt(const std::string& path, std::int64_t offset);

} // namespace msgview
