// Reading a stored message file: the 190-byte header, then everything behind it up to a NUL
// as the text (kludge lines included, as they stand in the file).
#include "fido/fido_message.h"
#include "fido/message_text_reader.h"
#include "fido/stored_layout.h"
#include "platform/file.h"

namespace fido {

void FidoMessage::readStored(const char* path) {
    clearHeader();
    text_.reset();
    if (!takeFileName(path))
        return;
    platform::File file;
    if (!openFile(file, platform::FileMode::ReadBinary))
        return;
    unsigned char header[fido::stored::kHeaderSize];
    const std::size_t available = file.read(header, sizeof header);
    decodeStoredHeader(header, available);
    if (available < sizeof header) {
        error = fido::kCutShort;
        return;
    }
    if (!fido::readMessageText(file, text_, textLimit_, textLeftOut_))
        error = fido::kNoMemoryForText;
}

} // namespace fido
