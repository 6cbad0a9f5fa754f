// Numbers as the run reads them from names and lines, and the numbering of stored messages:
// files named by their number (18.msg), numbered on from the highest number in use in the
// message directory; numbers are signed 16-bit.
#pragma once

#include "driver/run/status.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace driver {

constexpr int kLastMessageNumber = 32767;

// The number at the start of a file name as "%d" reads it (12 for 12.MSG and for 12A.MSG);
// nothing when the name does not begin with one. Numbers past the last message number are
// given as kLastMessageNumber + 1, so that no name can overflow the count.
std::optional<int> leadingNumber(const std::string& name);

// The highest number among the files that match `searchPattern` (C:\NETMAIL\*.msg), 0 when
// there is none. It may leave no number for a new message: that ends a run only when it has
// a message to write.
int highestMessageNumber(const std::string& searchPattern);

// The line that ends a run that has no number left for its next message.
Status messageNumberLimitReached();

// The number at `at` in `text`; nothing when no digit follows the sign. A number beyond 64 bits
// is given as the nearest 64-bit value, so no text can overflow the reading.
std::optional<std::int64_t> leadingDecimal(std::string_view text, std::size_t at = 0);

// The number `text` is when it is nothing but decimal digits (no sign, no blank), read as
// leadingDecimal reads it; nothing otherwise.
std::optional<std::int64_t> plainDecimal(const std::string& text);

} // namespace driver
