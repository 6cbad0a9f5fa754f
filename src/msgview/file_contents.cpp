/*
 * Reads a file through once, counting its bytes and keeping the first 64 KiB, then answers lookups
 * by offset. Lookups are checked against the counted size, so a file that did not open gives -1 or
 * nullopt without a seek. Those that go to the file share one file position, so each seeks before
 * it reads.
 */
#include "msgview/file_contents.h"

#include "fido/little_endian.h"

#include <cstring>
#include <vector>

namespace msgview {

namespace {

// Enough for a packet's header and first message, and for a stored message's header.
constexpr std::size_t kHeadSize = 64 * 1024;
constexpr std::size_t kBlockSize = 64 * 1024;

} // namespace

FileContents::FileContents(const std::string& path) {
    opened_ = file_.open(path, platform::FileMode::ReadBinary);
    std::vector<char> block(kBlockSize);
    for (std::size_t got = 0; opened_ && (got = file_.read(block.data(), block.size())) > 0;) {
        if (head_.size() < kHeadSize)
            head_.append(block.data(), std::min(got, kHeadSize - head_.size()));
        size_ += static_cast<std::int64_t>(got);
    }
    // Saved here, so that later lookups do not change what failure() reports.
    failure_ = file_.failure();
}

long FileContents::wordAt(std::int64_t offset) {
    if (offset < 0 || offset + 2 > size_)
        return -1;
    // A word at 65535 straddles the end of the kept bytes, so it is read from the file.
    if (static_cast<std::uint64_t>(offset) + 2 <= head_.size())
        return fido::wordAt(head_, static_cast<std::size_t>(offset));
    unsigned char word[2];
    if (!file_.seek(offset) || file_.read(word, sizeof word) != sizeof word)
        return -1;
    return word[0] | (word[1] << 8);
}

std::optional<std::int64_t> FileContents::nulFrom(std::int64_t offset) {
    if (offset < 0 || offset >= size_ || !file_.seek(offset))
        return std::nullopt;
    std::vector<char> block(kBlockSize);
    for (std::int64_t at = offset;;) {
        const std::size_t got = file_.read(block.data(), block.size());
        if (got == 0)
            return std::nullopt;
        // A match at index 5 of a block read from 65536 gives 65541.
        if (const void* nul = std::memchr(block.data(), '\0', got))
            return at + (static_cast<const char*>(nul) - block.data());
        at += static_cast<std::int64_t>(got);
    }
}

} // namespace msgview
