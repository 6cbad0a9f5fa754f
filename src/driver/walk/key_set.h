// The set the sent-file log is looked up in: millions of short keys (a name and a size) kept
// one after another in a single block of bytes, each behind its length, and found through an
// open-addressed table of their places. A key costs its bytes, a byte or two of length and
// under 12 bytes of table, where a set of separate strings costs some hundred.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

class KeySet {
  public:
    // Room for `keys` keys of `bytes` bytes in all, so that reading them grows nothing.
    void reserve(std::size_t keys, std::size_t bytes);
    // False when the key was there already.
    bool insert(std::string_view key);
    bool contains(std::string_view key) const;
    std::size_t size() const { return size_; }
    void clear();

  private:
    // The key stored at `place` in the arena.
    std::string_view keyAt(std::uint64_t place) const;
    // The slot that holds `key`, or the empty one where it would go.
    std::size_t slotOf(std::string_view key, std::size_t hash) const;
    void grow(std::size_t slots);

    std::string arena_;
    // Each slot holds a key's place in the arena plus one, under bits of its hash; 0 is an
    // empty slot.
    std::vector<std::uint64_t> slots_;
    std::size_t size_ = 0;
};

} // namespace driver
