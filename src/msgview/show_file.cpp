#include "msgview/show_file.h"

#include "fido/fido_message.h"
#include "msgview/file_facts.h"
#include "msgview/packed_strings.h"
#include "msgview/read_problems.h"
#include "msgview/record_from_message.h"

namespace msgview {

namespace {

// Where the next readPacked starts: the toolkit counts 0 and below as the first message.
std::int64_t nextPacketOffset(const FidoMessage& message) {
    return message.getPacketOffset() > 0 ? message.getPacketOffset() : kPacketHeaderSize;
}

// Empty also when there is no file to look at: reading it then says why.
std::string whyNotAPacket(const std::string& path, const FileFacts& facts) {
    if (!facts.driveMapped || !facts.exists || facts.directory)
        return "";
    return notAMailPacket(
        PacketStart{facts.size, wordAt(path, kPacketTypeOffset), wordAt(path, kPacketHeaderSize)});
}

std::string whyPacketStopped(const std::string& path, PacketStop stop) {
    stop.type = wordAt(path, stop.offset);
    return packetProblem(stop, factsOf(path));
}

// Message `number`, which began at `offset` and has just been read, was cut when the reading
// reached the end of the file before the last NUL of its strings.
std::string whyMessageCut(const std::string& path, const FidoMessage& message, int number,
                          std::int64_t offset, std::int64_t size) {
    if (message.getPacketOffset() < size)
        return "";
    const std::optional<std::string> unclosed = unclosedPackedString(path, offset);
    return unclosed ? cutInsideMessage(number, *unclosed) : "";
}

} // namespace

std::string showStoredMessage(const std::string& path, MessageWriter& writer) {
    FidoMessage message;
    message.readStored(path.c_str());
    const int code = message.getError();
    // Without memory for the text the header is still worth seeing.
    if (code == 0 || code == fido::kNoMemoryForText)
        writer.write(recordFromStored(message, path));
    return code == 0 ? "" : storedProblem(code, factsOf(path));
}

std::string showPacket(const std::string& path, MessageWriter& writer) {
    const FileFacts facts = factsOf(path);
    if (std::string problem = whyNotAPacket(path, facts); !problem.empty())
        return problem;
    FidoMessage message;
    for (int number = 1;; ++number) {
        const std::int64_t offset = nextPacketOffset(message);
        message.readPacked(path.c_str());
        const int code = message.getError();
        if (code != 0)
            return whyPacketStopped(path, PacketStop{code, number, offset});
        // A cut message is shown as far as it could be read.
        writer.write(recordFromPacked(message, path, number, offset));
        if (std::string problem = whyMessageCut(path, message, number, offset, facts.size);
            !problem.empty())
            return problem;
    }
}

} // namespace msgview
