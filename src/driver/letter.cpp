#include "driver/letter.h"

#include "driver/config_lookup.h"
#include "driver/dos_paths.h"
#include "platform/file.h"

#include <algorithm>
#include <vector>

namespace talven {

namespace {

constexpr const char* kDefaultLetterFile = "talven.msg";

} // namespace

Status readLetter(KeyedSnapshot& reader, std::string& fileName, std::string& letter) {
    const Lookup lookup = lookUp(reader, "LETTER_FILE");
    fileName = lookup.hasValue() ? *lookup.text : kDefaultLetterFile;
    if (lookup.cut || !fitsPathBuffer(fileName))
        return valueTooLong("LETTER_FILE");
    host::File file(fileName, host::FileMode::ReadBinary);
    std::vector<char> bytes(kLetterCapacity);
    std::size_t length = 0;
    while (file.isOpen() && length < bytes.size()) {
        const std::size_t got = file.read(bytes.data() + length, bytes.size() - length);
        if (got == 0)
            break;
        length += got;
    }
    // A file that opens but cannot be read (a directory, say) is of no more use than one that
    // does not open.
    if (!file.isOpen() || file.failed())
        return Status::fatal("Error opening LETTER_FILE: " + fileName);
    const char* const start = bytes.data();
    letter.assign(start, std::find(start, start + length, '\0'));
    return Status::ok();
}

} // namespace talven
