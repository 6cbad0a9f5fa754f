// Reads arbitrary bytes as a mail packet, message after message until an error. Every read
// must move forward, and every message read must survive being appended to a packet of its
// own and read back unchanged.
#include "fido/fido_message.h"
#include "fuzz_check.h"
#include "memory_os.h"
#include "message_fields.h"

#include <cstdint>
#include <string>

namespace {

// Far more messages than a fuzz input can hold; only a reader that fails to advance gets here.
constexpr int kMaxMessages = 100000;

const std::uint8_t kPacketHeader[58] = {};

void checkRoundTrip(MemoryOs& files, FidoMessage& message) {
    const std::string copy = "o";
    files.put(copy, kPacketHeader, sizeof kPacketHeader);
    FidoMessage written(message);
    written.appendPacked(copy.c_str());
    FUZZ_CHECK(written.getError() == fido::kNoError);
    FidoMessage reread(copy.c_str());
    reread.readPacked();
    FUZZ_CHECK(reread.getError() == fido::kNoError);
    FUZZ_CHECK(reread.getPacketOffset() == written.getPacketOffset());
    FUZZ_CHECK(samePackedFields(message, reread));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Files in memory: a short name is settled by a lookup or two, never a directory read.
    MemoryOs files;
    files.put("i", data, size);
    const std::string packet = "i";

    FidoMessage message(packet.c_str());
    std::int32_t offset = 0;
    for (int count = 0; count < kMaxMessages; ++count) {
        message.readPacked();
        const std::int16_t error = message.getError();
        FUZZ_CHECK(error == fido::kNoError || error == fido::kCutShort ||
                   error == fido::kNotPackedMessage);
        if (error != fido::kNoError)
            return 0;
        FUZZ_CHECK(message.getPacketOffset() > offset);
        FUZZ_CHECK(static_cast<std::size_t>(message.getPacketOffset()) <= size);
        offset = message.getPacketOffset();
        checkRoundTrip(files, message);
    }
    FUZZ_CHECK(false);
    return 0;
}
