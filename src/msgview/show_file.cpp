#include "msgview/show_file.h"

#include "fido/fido_message.h"
#include "msgview/file_facts.h"
#include "msgview/read_problems.h"
#include "msgview/record_from_message.h"

namespace msgview {

namespace {

// Where the next readPacked starts: the toolkit counts 0 and below as the first message.
std::int64_t nextPacketOffset(const FidoMessage& message) {
    return message.getPacketOffset() > 0 ? message.getPacketOffset() : kPacketHeaderSize;
}

std::string whyPacketStopped(const std::string& path, PacketStop stop) {
    const FileFacts facts = factsOf(path);
    stop.type = wordAt(path, stop.offset);
    stop.lastByte = facts.size > 0 ? byteAt(path, facts.size - 1) : -1;
    return packetProblem(stop, facts);
}

} // namespace

std::string showStoredMessage(const std::string& path, MessageWriter& writer) {
    FidoMessage message;
    message.readStored(path.c_str());
    const int code = message.getError();
    // Without memory for the text the header is still worth seeing.
    if (code == 0 || code == kOutOfMemory)
        writer.write(recordFromStored(message, path));
    return code == 0 ? "" : storedProblem(code, factsOf(path));
}

std::string showPacket(const std::string& path, MessageWriter& writer) {
    FidoMessage message;
    for (int number = 1;; ++number) {
        const std::int64_t offset = nextPacketOffset(message);
        message.readPacked(path.c_str());
        const int code = message.getError();
        if (code != 0)
            return whyPacketStopped(path, PacketStop{code, number, offset});
        writer.write(recordFromPacked(message, path, number, offset));
    }
}

} // namespace msgview
