#include "msgview/show_file.h"

#include "fido/fido_message.h"
#include "msgview/file_contents.h"
#include "msgview/packed_strings.h"
#include "msgview/read_problems.h"
#include "msgview/record_from_message.h"

namespace msgview {

namespace {

// Where the next readPacked starts: the toolkit counts 0 and below as the first message.
std::int64_t nextPacketOffset(const FidoMessage& message) {
    return message.getPacketOffset() > 0 ? message.getPacketOffset() : kPacketHeaderSize;
}

// Everything in a packet's first 60 bytes that says whether it is one at all.
std::string whyNotAPacket(FileContents& packet) {
    return notAMailPacket(PacketStart{packet.size(), packet.wordAt(kPacketTypeOffset),
                                      packet.wordAt(kPacketHeaderSize)});
}

// Past this much text a message is shown cut, so that a file of any size is shown in bounded
// memory.
constexpr std::size_t kShownTextLimit = 1024 * 1024;

// Message `number`, which began at `offset` and has just been read, was cut when the reading
// reached the end of the packet before the last NUL of its strings.
std::string whyMessageCut(FileContents& packet, const FidoMessage& message, int number,
                          std::int64_t offset) {
    if (message.getPacketOffset() < packet.size())
        return "";
    const std::optional<std::string> unclosed = unclosedPackedString(packet, offset);
    return unclosed ? cutInsideMessage(number, *unclosed) : "";
}

} // namespace

std::string showStoredMessage(const std::string& path, MessageWriter& writer) {
    const FileContents contents(path);
    if (contents.failure() != platform::Failure::None)
        return readProblem(path, contents.opened(), contents.failure(), kStoredMessage);
    FidoMessage message;
    message.setTextLimit(kShownTextLimit);
    message.readStored(path.c_str());
    const int code = message.getError();
    // Without memory for the text the header is still worth seeing.
    if (code == 0 || code == fido::kNoMemoryForText)
        writer.write(recordFromStored(message, path));
    return code == 0 ? "" : storedProblem(code, contents.size());
}

std::string showPacket(const std::string& path, MessageWriter& writer,
                       const FlowAttachments* flow) {
    FileContents packet(path);
    // A FIFO, a socket or a device has no bytes to tell of: it is too short to be a packet.
    if (packet.failure() == platform::Failure::NotRegularFile)
        return notAMailPacket(PacketStart{0, -1, -1});
    if (packet.failure() != platform::Failure::None)
        return readProblem(path, packet.opened(), packet.failure(), kMailPacket);
    if (std::string problem = whyNotAPacket(packet); !problem.empty())
        return problem;
    FidoMessage message;
    message.setTextLimit(kShownTextLimit);
    for (int number = 1;; ++number) {
        const std::int64_t offset = nextPacketOffset(message);
        message.readPacked(path.c_str());
        const int code = message.getError();
        if (code != fido::kNoError) {
            const PacketStop stop{code, number, offset, packet.wordAt(offset)};
            return packetProblem(stop, packet.size());
        }
        // A cut message is shown as far as it could be read.
        MessageRecord record = recordFromPacked(message, path, number, offset);
        if (flow != nullptr)
            lookUpThroughFlow(record.attached, *flow);
        writer.write(record);
        if (std::string problem = whyMessageCut(packet, message, number, offset); !problem.empty())
            return problem;
    }
}

} // namespace msgview
