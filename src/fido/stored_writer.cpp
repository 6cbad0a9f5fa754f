// Writing a message as a stored message file: the header, the kludge lines INTL, FMPT, TOPT
// and PID, the body and one NUL.
#include "fido/fido_message.h"

#include "fido/stored_layout.h"
#include "platform/dos_path.h"
#include "platform/file.h"

#include <cstring>

namespace {

bool writeText(host::File& file, const char* text) {
    return file.write(text, std::strlen(text));
}

} // namespace

void FidoMessage::writeStored(const char* path) {
    if (!takeFileName(path))
        return;
    const std::string name = fileName_.get();
    // Another message of that number is never overwritten, nor even opened: the new file gets
    // its name only where nothing stands, and says so at the close.
    host::File file;
    if (!file.open(name, host::FileMode::CreateNewBinary)) {
        error = host::pathExists(name) ? 106 : 101;
        return;
    }

    unsigned char header[fido::stored::kHeaderSize];
    encodeStoredHeader(header);
    if (!file.write(header, sizeof header)) {
        error = 103;
        return;
    }
    // A failed kludge line shows as a failed stream at the end.
    writeText(file, intlLine_.c_str());
    writeText(file, fmptLine_.c_str());
    writeText(file, toptLine_.c_str());
    writeText(file, pidLine_.c_str());
    if (!text_) {
        error = 103;
        return;
    }
    const char terminator = '\0';
    const bool written = writeText(file, text_.get()) && file.write(&terminator, 1);
    // The message reaches the directory only at the close, whole; a full disk shows there, and
    // so does a message of that number that appeared since the open.
    if (!written || file.failed()) {
        error = 103; // the handle drops the unfinished message
        return;
    }
    if (!file.close())
        error = file.nameWasTaken() ? 106 : 103;
}
