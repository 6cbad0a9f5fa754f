// A sent-file log rotated by logrotate or by hand (sent.log.1, sent.log.2.gz,
// sent.log-20261231) has lost lines that the copy beside it still holds: each file named only
// there goes out again with the next run. The check names such a copy.
#pragma once

#include <optional>
#include <string>

namespace driver {

// The name of the first entry beside the log at host path `logHostPath` that reads as a
// rotated copy of it: its name, then '.' or '-', digits, and at most a compressor's
// extension. Nothing when there is none, or the folder cannot be listed.
std::optional<std::string> rotatedLogCopy(const std::string& logHostPath);

} // namespace driver
