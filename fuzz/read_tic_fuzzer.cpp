// Reads arbitrary bytes as a TIC and as a FILES.BBS listing, as talven-msg --tic and a hatch
// do with what others leave in their directories. A TIC written from what was read holds no
// control byte but its line ends, and once written and read again it reads back to the same
// bytes; no value read from a listing holds a line end, and every entry is keyed by its name
// in upper case.
#include "fido/files_bbs.h"
#include "fido/tic_file.h"
#include "fido/tic_reader.h"
#include "fuzz_check.h"

#include <cstdint>
#include <string>

namespace {

bool holdsLineEnd(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

void checkTic(const std::string& bytes) {
    const fido::TicReading reading = fido::readTic(bytes);
    for (const std::string& line : reading.tic.longDescription)
        FUZZ_CHECK(!holdsLineEnd(line));
    FUZZ_CHECK(!holdsLineEnd(reading.tic.description) && !holdsLineEnd(reading.tic.file));
    const std::string written = fido::ticText(reading.tic);
    for (const char c : written)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\r' || c == '\n');
    // Blanks that stood for control bytes at a value's end are dropped by the first reading.
    const std::string settled = fido::ticText(fido::readTic(written).tic);
    FUZZ_CHECK(fido::ticText(fido::readTic(settled).tic) == settled);
}

void checkListing(const std::string& bytes) {
    for (const auto& [name, entry] : fido::readFileListing(bytes)) {
        FUZZ_CHECK(!name.empty());
        for (const char c : name)
            FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
        FUZZ_CHECK(!holdsLineEnd(name) && !holdsLineEnd(entry.firstLine));
        for (const std::string& line : entry.moreLines)
            FUZZ_CHECK(!holdsLineEnd(line));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkTic(bytes);
    checkListing(bytes);
    return 0;
}
