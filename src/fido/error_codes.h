// The message toolkit's error vocabulary: the codes that FidoAddress, FidoDate and FidoMessage
// leave in their public 16-bit `error` member. The values are part of the toolkit's public
// API and never change; code that tests or reports a code names it from here.
#pragma once

#include <cstdint>

namespace fido {

// No error; what the constructors and getError leave.
constexpr std::int16_t kNoError = 0;

// FidoAddress: a text too long to be an address was refused.
constexpr std::int16_t kAddressTooLong = 1;
// FidoMessage: no memory for the copy of the file name given to a constructor.
constexpr std::int16_t kFileNameNotCopied = 1;

// FidoDate: a date text with a month name that is not one.
constexpr std::int16_t kUnknownMonth = -1;

// FidoMessage file operations.
// The file could not be opened or created, or the message has no file name.
constexpr std::int16_t kCannotOpen = 101;
// The file ended, or reading failed, inside a header (for a packed message: its type word or
// one of its six fields).
constexpr std::int16_t kCutShort = 102;
// Writing a header or the text failed, or the message has no text to write.
constexpr std::int16_t kCannotWrite = 103;
// No packed message at the packet offset: the type word is not 2 (the zero word that ends a
// packet, or damage).
constexpr std::int16_t kNotPackedMessage = 104;
// No memory for the message text.
constexpr std::int16_t kNoMemoryForText = 105;
// A stored message file already stands at the path; nothing was written.
constexpr std::int16_t kAlreadyExists = 106;

} // namespace fido
