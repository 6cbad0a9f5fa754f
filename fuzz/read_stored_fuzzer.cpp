// Reads arbitrary bytes as a stored message file. Whatever a file yields must survive being
// written out and read back unchanged.
#include "fido/fido_message.h"
#include "fuzz_check.h"
#include "message_fields.h"
#include "support/memory_os.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Files in memory: a short name is settled by a lookup or two, never a directory read.
    MemoryOs files;
    files.putDirectory("/work");
    files.setWorkingDirectory("/work");
    files.put("i", data, size);
    const std::string input = "i";

    FidoMessage read(input.c_str());
    read.readStored();
    const std::int16_t error = read.getError();
    FUZZ_CHECK(error == fido::kNoError || error == fido::kCutShort);
    if (error != fido::kNoError)
        return 0;
    FUZZ_CHECK(read.getText() != nullptr);

    const std::string copy = "o";
    read.writeStored(copy.c_str());
    FUZZ_CHECK(read.getError() == fido::kNoError);
    FidoMessage reread(copy.c_str());
    reread.readStored();
    FUZZ_CHECK(reread.getError() == fido::kNoError);
    FUZZ_CHECK(sameStoredFields(read, reread));
    return 0;
}
