// Reads arbitrary bytes as a stored message file. Whatever a file yields must survive being
// written out and read back unchanged.
#include "fuzz_check.h"
#include "message_fields.h"

#include "fido/fido_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchDirectory scratch;
    const std::string input = scratch.fileWith("input.msg", data, size);

    FidoMessage read(input.c_str());
    read.readStored();
    const std::int16_t error = read.getError();
    FUZZ_CHECK(error == fido::kNoError || error == fido::kCutShort);
    if (error != fido::kNoError)
        return 0;
    FUZZ_CHECK(read.getText() != nullptr);

    const std::string copy = scratch.freshFile("copy.msg");
    read.writeStored(copy.c_str());
    FUZZ_CHECK(read.getError() == fido::kNoError);
    FidoMessage reread(copy.c_str());
    reread.readStored();
    FUZZ_CHECK(reread.getError() == fido::kNoError);
    FUZZ_CHECK(sameStoredFields(read, reread));
    return 0;
}
