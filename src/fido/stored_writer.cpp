// Writing a message as a stored message file: the header, the kludge lines INTL, FMPT, TOPT
// and PID, the body and one NUL.
#include "fido/fido_message.h"
#include "fido/stored_layout.h"
#include "platform/dos_path.h"
#include "platform/file.h"

#include <cstring>
#include <new>

namespace fido {

namespace {

bool writeText(platform::File& file, const char* text) {
    return file.write(text, std::strlen(text));
}

// Without memory for the path strings the platform layer builds, the file cannot be created.
std::int16_t createNew(platform::File& file, const char* name) {
    try {
        if (file.open(name, platform::FileMode::CreateNewBinary))
            return fido::kNoError;
        return platform::pathExists(name) ? fido::kAlreadyExists : fido::kCannotOpen;
    } catch (const std::bad_alloc&) {
        return fido::kCannotOpen;
    }
}

} // namespace

void FidoMessage::writeStored(const char* path, platform::PathResolver* resolver) {
    if (!takeFileName(path))
        return;
    // Another message of that number is never overwritten, nor even opened: the new file gets
    // its name only where nothing stands, and says so at the close.
    platform::File file(resolver);
    if (const std::int16_t code = createNew(file, fileName_.get()); code != fido::kNoError) {
        error = code;
        return;
    }
    // Without memory for the bytes the file holds until its close, or for the names it is
    // published under, the message is not written; the handle drops what it held. A write
    // that succeeds leaves the code of an earlier failure for getError.
    std::int16_t code = fido::kNoError;
    try {
        code = writeStoredTo(file);
    } catch (const std::bad_alloc&) {
        code = fido::kCannotWrite;
    }
    if (code != fido::kNoError)
        error = code;
}

std::int16_t FidoMessage::writeStoredTo(platform::File& file) const {
    unsigned char header[fido::stored::kHeaderSize];
    encodeStoredHeader(header);
    if (!file.write(header, sizeof header))
        return fido::kCannotWrite;
    // A failed kludge line shows as a failed stream at the end.
    writeText(file, intlLine_.c_str());
    writeText(file, fmptLine_.c_str());
    writeText(file, toptLine_.c_str());
    writeText(file, pidLine_.c_str());
    if (!text_)
        return fido::kCannotWrite;
    const char terminator = '\0';
    const bool written = writeText(file, text_.get()) && file.write(&terminator, 1);
    // The message reaches the directory only at the close, whole; a full disk shows there, and
    // so does a message of that number that appeared since the open.
    if (!written || file.failed())
        return fido::kCannotWrite; // the handle drops the unfinished message
    if (!file.close())
        return file.nameWasTaken() ? fido::kAlreadyExists : fido::kCannotWrite;
    return fido::kNoError;
}

} // namespace fido
