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
std::string whyNotAPacket(const std::string& bytes) {
    return notAMailPacket(PacketStart{static_cast<std::int64_t>(bytes.size()),
                                      wordAt(bytes, kPacketTypeOffset),
                                      wordAt(bytes, kPacketHeaderSize)});
}

// Message `number`, which began at `offset` and has just been read, was cut when the reading
// reached the end of the packet before the last NUL of its strings.
std::string whyMessageCut(const std::string& bytes, const FidoMessage& message, int number,
                          std::int64_t offset) {
    if (message.getPacketOffset() < static_cast<std::int64_t>(bytes.size()))
        return "";
    const std::optional<std::string> unclosed = unclosedPackedString(bytes, offset);
    return unclosed ? cutInsideMessage(number, *unclosed) : "";
}

} // namespace

std::string showStoredMessage(const std::string& path, MessageWriter& writer) {
    const FileContents contents = readContents(path);
    if (contents.failure != platform::Failure::None)
        return readProblem(path, contents.opened, contents.failure, kStoredMessage);
    FidoMessage message;
    message.readStored(path.c_str());
    const int code = message.getError();
    // Without memory for the text the header is still worth seeing.
    if (code == 0 || code == fido::kNoMemoryForText)
        writer.write(recordFromStored(message, path));
    return code == 0 ? "" : storedProblem(code, static_cast<std::int64_t>(contents.bytes.size()));
}

std::string showPacket(const std::string& path, MessageWriter& writer) {
    const FileContents contents = readContents(path);
    // A FIFO, a socket or a device has no bytes to tell of: it is too short to be a packet.
    if (contents.failure == platform::Failure::NotRegularFile)
        return whyNotAPacket("");
    if (contents.failure != platform::Failure::None)
        return readProblem(path, contents.opened, contents.failure, kMailPacket);
    const std::string& bytes = contents.bytes;
    if (std::string problem = whyNotAPacket(bytes); !problem.empty())
        return problem;
    FidoMessage message;
    for (int number = 1;; ++number) {
        const std::int64_t offset = nextPacketOffset(message);
        message.readPacked(path.c_str());
        const int code = message.getError();
        if (code != fido::kNoError) {
            const PacketStop stop{code, number, offset, wordAt(bytes, offset)};
            return packetProblem(stop, static_cast<std::int64_t>(bytes.size()));
        }
        // A cut message is shown as far as it could be read.
        writer.write(recordFromPacked(message, path, number, offset));
        if (std::string problem = whyMessageCut(bytes, message, number, offset); !problem.empty())
            return problem;
    }
}

} // namespace msgview
