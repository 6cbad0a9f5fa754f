// Files read and replaced as a whole, for the outbound's packets and flow files: the new
// version is written beside the old one under a temporary name, flushed to stable storage and
// renamed into place, so that a reader (or a crash) sees the old version or the new one, never
// a part of either.
#pragma once

#include <string>

namespace host {

enum class WholeRead {
    Read,    // `bytes` holds the file
    Missing, // nothing stands at the path
    Failed,  // something stands there that cannot be read as a regular file
};

// Reads the regular file at host path `hostPath` into `bytes`.
WholeRead readWholeFile(const std::string& hostPath, std::string& bytes);

// The temporary name that replaceWholeFile writes beside `hostPath`: a leading dot and the
// run's prefix, so that no mailer takes it for an outbound file, and a trailing `.new`, so that
// no pattern for outbound files (`*.?ut`, `*.?lo`) matches it either.
std::string replacementPath(const std::string& hostPath);

// Makes `bytes` the content of host path `hostPath`: written to replacementPath (truncating a
// leftover one), fsynced, then renamed over the path. Only for a caller that alone writes
// this path (one holding the node's busy flag). False, with the old file untouched, when any
// step fails; the temporary file is removed then.
bool replaceWholeFile(const std::string& hostPath, const std::string& bytes);

} // namespace host
