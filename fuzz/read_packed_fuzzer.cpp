// Reads arbitrary bytes as a mail packet, message after message until an error. Every read
// must move forward, and the messages read must survive being written as a packet of their
// own and read back unchanged, at the same offsets.
#include "fido/fido_message.h"
#include "fido/packet_header.h"
#include "fuzz_check.h"
#include "support/memory_os.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Far more messages than a fuzz input can hold; only a reader that fails to advance gets here.
constexpr std::size_t kMaxMessages = 100000;

// What the reading of a packet gave: the packed bytes of each message one after the other
// behind a packet header, as appendPacked writes them, and the offset behind each message.
struct Written {
    std::string packet = std::string(fido::kPacketHeaderSize, '\0');
    std::vector<std::int32_t> ends;
};

// The first message really is appended to a packet, so that the file operation takes part;
// the packet then goes on with the bytes appendPacked would write for the others.
void appendFirst(MemoryOs& files, const FidoMessage& message, Written& written) {
    const std::string copy = "o";
    files.put(copy, written.packet.data(), written.packet.size());
    FidoMessage appended(message);
    appended.appendPacked(copy.c_str());
    FUZZ_CHECK(appended.getError() == fido::kNoError);
    written.packet += message.packedBytes();
    FUZZ_CHECK(appended.getPacketOffset() == static_cast<std::int32_t>(written.packet.size()));
}

// Reads the packet `path` until the first error, which must be one a packet can end with.
Written readPacket(MemoryOs& files, const char* path, std::size_t size) {
    Written written;
    FidoMessage message(path);
    std::int32_t offset = 0;
    for (;;) {
        message.readPacked();
        const std::int16_t error = message.getError();
        FUZZ_CHECK(error == fido::kNoError || error == fido::kCutShort ||
                   error == fido::kNotPackedMessage);
        if (error != fido::kNoError)
            return written;
        FUZZ_CHECK(message.getPacketOffset() > offset);
        FUZZ_CHECK(static_cast<std::size_t>(message.getPacketOffset()) <= size);
        FUZZ_CHECK(written.ends.size() < kMaxMessages);
        offset = message.getPacketOffset();
        if (written.ends.empty())
            appendFirst(files, message, written);
        else
            written.packet += message.packedBytes();
        written.ends.push_back(static_cast<std::int32_t>(written.packet.size()));
    }
}

// Every message of the written packet reads back to the same bytes, ending where it ended.
void checkReadBack(MemoryOs& files, const Written& written) {
    const std::string copy = "o";
    files.put(copy, written.packet.data(), written.packet.size());
    FidoMessage reread(copy.c_str());
    std::size_t start = fido::kPacketHeaderSize;
    for (const std::int32_t end : written.ends) {
        reread.readPacked();
        FUZZ_CHECK(reread.getError() == fido::kNoError);
        FUZZ_CHECK(reread.getPacketOffset() == end);
        const std::size_t length = static_cast<std::size_t>(end) - start;
        FUZZ_CHECK(written.packet.compare(start, length, reread.packedBytes()) == 0);
        start += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Files in memory: a short name is settled by a lookup or two, never a directory read.
    MemoryOs files;
    files.putDirectory("/work");
    files.setWorkingDirectory("/work");
    files.put("i", data, size);
    const Written written = readPacket(files, "i", size);
    if (!written.ends.empty())
        checkReadBack(files, written);
    return 0;
}
