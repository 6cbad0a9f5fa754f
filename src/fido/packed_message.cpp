// Packed messages in a mail packet: a 14-byte record of seven words (type 2, origNode,
// destNode, origNet, destNet, attribute, cost), then the date, recipient, sender and subject
// as NUL-terminated strings of variable length, then the NUL-terminated text. The packet
// begins with a 58-byte header and ends with a zero word where the next type would stand.
#include "fido/fido_message.h"
#include "fido/little_endian.h"
#include "fido/message_text_reader.h"
#include "fido/packet_header.h"
#include "platform/file.h"

#include <cstring>
#include <limits>
#include <new>

namespace fido {

namespace {

constexpr std::size_t kWordCount = 7;

// Reads up to `count` words; returns how many were read whole.
std::size_t readWords(platform::File& file, std::uint16_t* words, std::size_t count) {
    unsigned char bytes[2 * kWordCount];
    const std::size_t got = file.read(bytes, 2 * count) / 2;
    for (std::size_t i = 0; i < got; ++i)
        words[i] = fido::loadWord(bytes + 2 * i);
    return got;
}

// Reads a string of the packet into a field: at most Width - 1 characters are kept; the rest
// of an over-long string is skipped up to its NUL, so the next field starts in step. The end
// of the file ends the string.
template <std::size_t Width>
void readPackedString(platform::File& file, fido::FixedText<Width>& field) {
    char kept[Width] = {};
    std::size_t length = 0;
    for (int byte = file.readByte(); byte > 0; byte = file.readByte()) {
        if (length + 1 < Width)
            kept[length++] = static_cast<char>(byte);
    }
    field.assign(kept);
}

// Packet files beyond 2 GiB do not occur; an offset past the 32-bit range is held at its top.
std::int32_t packetOffsetOf(std::int64_t position) {
    return position > std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(position);
}

} // namespace

// True when this read takes the message behind the one the last read took, from the same file.
bool FidoMessage::readsOnInPacket(const char* path) const {
    return packetReading_.file.isOpen() && packetOffset_ == packetReading_.nextOffset &&
           (path == nullptr || std::strcmp(path, fileName_.get()) == 0);
}

void FidoMessage::readPacked(const char* path) {
    if (!readsOnInPacket(path) &&
        (!takeFileName(path) || !openFile(packetReading_.file, platform::FileMode::ReadBinary)))
        return;
    packetReading_.nextOffset = -1;
    const std::int16_t code = readPackedFrom(packetReading_.file);
    if (code != fido::kNoError) {
        error = code;
        endPacketReading();
        return;
    }
    packetReading_.nextOffset = packetOffset_;
}

std::int16_t FidoMessage::readPackedFrom(platform::File& file) {
    const std::int64_t start =
        packetOffset_ > 0 ? packetOffset_ : static_cast<std::int64_t>(fido::kPacketHeaderSize);
    std::uint16_t type = 0;
    // A seek that fails would leave the reading at the start of the file, in no message. The
    // seek also makes a file held open from the last read see what was appended since.
    if (!file.seek(start) || readWords(file, &type, 1) < 1)
        return fido::kCutShort;
    if (type != fido::kPackedMessageType)
        return fido::kNotPackedMessage;
    std::uint16_t words[kWordCount - 1];
    const std::size_t got = readWords(file, words, kWordCount - 1);
    std::int16_t* const numbers[] = {&origNode_, &destNode_, &origNet_, &destNet_};
    for (std::size_t i = 0; i < 4 && i < got; ++i)
        *numbers[i] = fido::signedOf(words[i]);
    if (got > 4)
        attribute_ = words[4];
    if (got > 5)
        cost_ = words[5];
    if (got < kWordCount - 1)
        return fido::kCutShort;

    readPackedString(file, dateTime_);
    readPackedString(file, toUserName_);
    readPackedString(file, fromUserName_);
    readPackedString(file, subject_);
    if (!fido::readMessageText(file, text_, textLimit_, textLeftOut_))
        return fido::kNoMemoryForText;
    packetOffset_ = packetOffsetOf(file.position());
    return fido::kNoError;
}

std::string FidoMessage::packedBytes() const {
    const std::uint16_t values[kWordCount] = {fido::kPackedMessageType,
                                              fido::wordOf(origNode_),
                                              fido::wordOf(destNode_),
                                              fido::wordOf(origNet_),
                                              fido::wordOf(destNet_),
                                              attribute_,
                                              cost_};
    unsigned char words[2 * kWordCount];
    for (std::size_t i = 0; i < kWordCount; ++i)
        fido::storeWord(words + 2 * i, values[i]);

    std::string bytes(reinterpret_cast<const char*>(words), sizeof words);
    for (const char* text : {dateTime_.c_str(), toUserName_.c_str(), fromUserName_.c_str(),
                             subject_.c_str(), text_ ? text_.get() : ""}) {
        bytes += text;
        bytes += '\0';
    }
    return bytes;
}

void FidoMessage::appendPacked(const char* path) {
    if (!takeFileName(path))
        return;
    platform::File file;
    if (!openFile(file, platform::FileMode::AppendBinary))
        return;
    bool written = false;
    try {
        written = file.write(packedBytes());
    } catch (const std::bad_alloc&) {
    }
    if (!written) {
        error = fido::kCannotWrite;
        return;
    }
    packetOffset_ = packetOffsetOf(file.position());
    if (!file.close())
        error = fido::kCannotWrite;
}

} // namespace fido
