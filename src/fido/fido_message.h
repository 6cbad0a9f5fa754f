// One FidoNet netmail message: the seventeen header fields of a stored message, an owned body
// text, the INTL, FMPT, TOPT and PID kludge lines, the name of the file that the file
// operations use, an offset into a mail packet, and the code of the last error.
//
// Operations report failures only through the public `error`, which is sticky: it keeps its
// code until getError reads it. Codes: 1 file name could not be copied (constructor), 101 no
// file name or the file could not be opened/created, 102 a header field could not be read in
// full, 103 a write failed or a stored message has no text, 104 a packed message does not
// have type 2, 105 out of memory for the text, 106 the stored message file exists already.
#pragma once

#include "fido/error_codes.h"
#include "fido/fido_address.h"
#include "fido/fido_date.h"
#include "fido/fixed_text.h"
#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fido {

class FidoMessage {
  public:
    // All header fields zero, no text, empty kludge lines, packet offset -1, no file name.
    FidoMessage();
    // As the default constructor, with an owned copy of `fileName` (none for null).
    explicit FidoMessage(const char* fileName);
    // A full copy: header, text, kludge lines, file name and packet offset; `error` starts at 0
    // and becomes kNoMemoryForText when the text, or kFileNameNotCopied when the file
    // name, could not be copied.
    FidoMessage(const FidoMessage& other);
    // Copies the header fields and the text only (kNoMemoryForText and no text when the copy
    // fails); the kludge lines, file name, packet offset and `error` stay.
    FidoMessage& operator=(const FidoMessage& other);
    ~FidoMessage();

    // Names are cut to 35 characters, the subject to 71, the date text to 19; a null text
    // gives an empty field.
    void setFromName(const char* name) { fromUserName_.assign(name); }
    void setToName(const char* name) { toUserName_.assign(name); }
    void setSubject(const char* subject) { subject_.assign(subject); }
    void setDate(const FidoDate& date) { dateTime_.assign(date.getText()); }
    const char* getFromName() const { return fromUserName_.c_str(); }
    const char* getToName() const { return toUserName_.c_str(); }
    const char* getSubject() const { return subject_.c_str(); }
    // The date text as stored in the header.
    const char* getDateText() const { return dateTime_.c_str(); }
    // A date read from the stored date text.
    FidoDate getDate() const { return FidoDate(dateTime_.c_str()); }

    void setTimesRead(std::uint16_t timesRead) { timesRead_ = timesRead; }
    void setCost(std::uint16_t cost) { cost_ = cost; }
    void setReplyTo(std::uint16_t replyTo) { replyTo_ = replyTo; }
    void setAttribute(std::uint16_t attribute) { attribute_ = attribute; }
    void setNextReply(std::uint16_t nextReply) { nextReply_ = nextReply; }
    std::uint16_t getTimesRead() const { return timesRead_; }
    std::uint16_t getCost() const { return cost_; }
    std::uint16_t getReplyTo() const { return replyTo_; }
    std::uint16_t getAttribute() const { return attribute_; }
    std::uint16_t getNextReply() const { return nextReply_; }

    // Take the four numbers of the address; its text is not kept.
    void setOrigin(const FidoAddress& origin);
    void setDestination(const FidoAddress& destination);
    FidoAddress getOrigin() const {
        return FidoAddress(origZone_, origNet_, origNode_, origPoint_);
    }
    FidoAddress getDestination() const {
        return FidoAddress(destZone_, destNet_, destNode_, destPoint_);
    }
    std::int16_t getOrigZone() const { return origZone_; }
    std::int16_t getOrigNet() const { return origNet_; }
    std::int16_t getOrigNode() const { return origNode_; }
    std::int16_t getOrigPoint() const { return origPoint_; }
    std::int16_t getDestZone() const { return destZone_; }
    std::int16_t getDestNet() const { return destNet_; }
    std::int16_t getDestNode() const { return destNode_; }
    std::int16_t getDestPoint() const { return destPoint_; }

    // Replaces the body with an owned copy; null leaves no text. Out of memory: no text,
    // kNoMemoryForText.
    void setText(const char* text);
    // The body, or null when there is none.
    const char* getText() const { return text_.get(); }
    // The most bytes of text readStored and readPacked keep (no bound unless set), so that a
    // reader of files of any size needs bounded memory; the bytes past it are read over and
    // counted, and getTextLeftOut tells how many the last read left out.
    void setTextLimit(std::size_t limit) { textLimit_ = limit; }
    std::int64_t getTextLeftOut() const { return textLeftOut_; }

    // Build the kludge lines from the header fields as they are now. INTL is always built
    // ("\1INTL destZone:destNet/destNode origZone:origNet/origNode\r\n"); TOPT and FMPT only
    // for a destination or origin point, otherwise they become empty. makePid with null gives
    // "\1PID TALVEN 0.99\r\n"; a longer text than 64 characters is cut to 64.
    void makeIntl();
    void makeTopt();
    void makeFmpt();
    void makePid(const char* text);
    // Empty, or one line: 0x01, keyword, blank, value, CR LF.
    const char* getIntlLine() const { return intlLine_.c_str(); }
    const char* getToptLine() const { return toptLine_.c_str(); }
    const char* getFmptLine() const { return fmptLine_.c_str(); }
    const char* getPidLine() const { return pidLine_.c_str(); }

    // An owned copy; null leaves no file name (so does running out of memory).
    void setFileName(const char* fileName);
    // The file name, or null when there is none.
    const char* getFileName() const { return fileName_.get(); }
    // Offset of the next packed message in a mail packet; 0 or less means the first one, at 58.
    void setPacketOffset(std::int32_t offset) { packetOffset_ = offset; }
    std::int32_t getPacketOffset() const { return packetOffset_; }

    // Returns `error` and resets it to 0.
    std::int16_t getError();

    // The file operations take a path, which becomes the file name, or none to use the file
    // name already held. No file name at all gives kCannotOpen. The codes are those of
    // fido/error_codes.h.

    // Writes a stored message file (190-byte header, kludge lines INTL FMPT TOPT PID, body,
    // NUL). The file is created exclusively: anything already at the path gives kAlreadyExists and
    // stays untouched. kCannotOpen when it cannot be created; kCannotWrite when a write or the
    // final flush fails, there is no text or no memory for the bytes: the file then appears
    // under no name. With a `resolver`, the path is resolved by it and the new file noted there.
    void writeStored(const char* path = nullptr) { writeStored(path, nullptr); }
    void writeStored(const char* path, platform::PathResolver* resolver);
    // Clears the header and the text, then reads a stored message file: the header (kCutShort when
    // the file is shorter) and, as text, everything behind it up to a NUL or the end.
    void readStored(const char* path = nullptr);
    // Reads the packed message at the packet offset and moves the offset to the next one:
    // kNotPackedMessage when the message type is not 2 (the zero word that ends a packet),
    // kCutShort when the words cannot be read in full (a cut packet, an offset past the end).
    // Fields the packed form does not carry (times read, zones, points, replies) and the kludge
    // lines stay. A read that goes on where the last one ended, in the same file (no path, or
    // the file name held), reads on in the file opened for the last one; any other read,
    // every failed one and every other file operation let that file go.
    void readPacked(const char* path = nullptr);
    // Appends the message as a packed message (creating the file when missing) and sets the
    // packet offset to the end of the file. kCannotWrite when a write fails.
    void appendPacked(const char* path = nullptr);
    // The bytes appendPacked writes: the packed message alone, without the packet's header or
    // its closing word.
    std::string packedBytes() const;

    std::int16_t error = 0;

  private:
    static constexpr std::size_t kNameWidth = 36;
    static constexpr std::size_t kSubjectWidth = 72;
    static constexpr std::size_t kDateWidth = 20;
    static constexpr std::size_t kKludgeWidth = 72;

    // The file a successful readPacked read from, kept open for the next message of the
    // packet, and the packet offset at which that next message stands.
    struct PacketReading {
        platform::File file;
        std::int32_t nextOffset = -1;
    };

    // Every file operation starts here; it lets the packet reading go.
    bool takeFileName(const char* path);
    void endPacketReading();
    bool readsOnInPacket(const char* path) const;
    std::int16_t readPackedFrom(platform::File& file);
    // Opens the message's file; kCannotOpen when it cannot be opened.
    bool openFile(platform::File& file, platform::FileMode mode);
    void clearHeader();
    void encodeStoredHeader(unsigned char* header) const;
    // Writes the stored form into a file created for it and closes it; the code of the outcome.
    std::int16_t writeStoredTo(platform::File& file) const;
    void decodeStoredHeader(const unsigned char* header, std::size_t available);

    fido::FixedText<kNameWidth> fromUserName_;
    fido::FixedText<kNameWidth> toUserName_;
    fido::FixedText<kSubjectWidth> subject_;
    fido::FixedText<kDateWidth> dateTime_;
    std::uint16_t timesRead_ = 0;
    std::int16_t destNode_ = 0;
    std::int16_t origNode_ = 0;
    std::uint16_t cost_ = 0;
    std::int16_t origNet_ = 0;
    std::int16_t destNet_ = 0;
    std::int16_t destZone_ = 0;
    std::int16_t origZone_ = 0;
    std::int16_t destPoint_ = 0;
    std::int16_t origPoint_ = 0;
    std::uint16_t replyTo_ = 0;
    std::uint16_t attribute_ = 0;
    std::uint16_t nextReply_ = 0;
    std::unique_ptr<char[]> text_;
    std::size_t textLimit_ = static_cast<std::size_t>(-1);
    std::int64_t textLeftOut_ = 0;
    fido::FixedText<kKludgeWidth> intlLine_;
    fido::FixedText<kKludgeWidth> toptLine_;
    fido::FixedText<kKludgeWidth> fmptLine_;
    fido::FixedText<kKludgeWidth> pidLine_;
    std::int32_t packetOffset_ = -1;
    std::unique_ptr<char[]> fileName_;
    PacketReading packetReading_;
};

} // namespace fido

using fido::FidoMessage;
