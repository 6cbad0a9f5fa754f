#include "driver/walk/key_set.h"

#include <functional>
#include <new>

namespace driver {

namespace {

// At most 7 keys in 10 slots: a lookup meets few others on its way.
bool isTooFull(std::size_t keys, std::size_t slots) {
    return keys * 10 >= slots * 7;
}

std::size_t hashOf(std::string_view key) {
    return std::hash<std::string_view>{}(key);
}

// A slot holds a key's place in the arena plus one in its low bits and, above them, the top
// bits of the key's hash: a lookup passes over a slot whose bits differ without reading the
// key, which stands somewhere in a large arena and is seldom in the cache.
constexpr unsigned kPlaceBits = 40;
constexpr std::uint64_t kPlaceMask = (std::uint64_t{1} << kPlaceBits) - 1;

std::uint64_t tagOf(std::size_t hash) {
    return static_cast<std::uint64_t>(hash) >> kPlaceBits << kPlaceBits;
}

// The length before each key, seven bits a byte, the lowest first.
void appendLength(std::string& arena, std::size_t length) {
    do {
        const auto low = static_cast<unsigned char>(length & 0x7F);
        length >>= 7;
        arena += static_cast<char>(length != 0 ? low | 0x80 : low);
    } while (length != 0);
}

} // namespace

void KeySet::reserve(std::size_t keys, std::size_t bytes) {
    arena_.reserve(bytes + keys * 2);
    std::size_t slots = slots_.empty() ? 16 : slots_.size();
    while (isTooFull(keys, slots))
        slots *= 2;
    if (slots != slots_.size())
        grow(slots);
}

bool KeySet::insert(std::string_view key) {
    if (slots_.empty() || isTooFull(size_ + 1, slots_.size()))
        grow(slots_.empty() ? 16 : slots_.size() * 2);
    const std::size_t hash = hashOf(key);
    const std::size_t slot = slotOf(key, hash);
    if (slots_[slot] != 0)
        return false;
    // A tebibyte of keys is more than the bits of a place hold, and more than any memory.
    if (arena_.size() >= kPlaceMask)
        throw std::bad_alloc();
    slots_[slot] = tagOf(hash) | (static_cast<std::uint64_t>(arena_.size()) + 1);
    appendLength(arena_, key.size());
    arena_.append(key.data(), key.size());
    ++size_;
    return true;
}

bool KeySet::contains(std::string_view key) const {
    return !slots_.empty() && slots_[slotOf(key, hashOf(key))] != 0;
}

void KeySet::clear() {
    arena_.clear();
    slots_.clear();
    size_ = 0;
}

std::string_view KeySet::keyAt(std::uint64_t place) const {
    std::size_t at = static_cast<std::size_t>(place);
    std::size_t length = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(arena_[at++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            break;
    }
    return std::string_view(arena_.data() + at, length);
}

std::size_t KeySet::slotOf(std::string_view key, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = tagOf(hash);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = slots_[slot];
        if (entry == 0 || ((entry & ~kPlaceMask) == tag && keyAt((entry & kPlaceMask) - 1) == key))
            return slot;
    }
}

// The slots are a power of two in number, so that a hash finds its slot with a mask.
void KeySet::grow(std::size_t slots) {
    std::vector<std::uint64_t> old(slots, 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t entry : old) {
        if (entry == 0)
            continue;
        std::size_t slot = hashOf(keyAt((entry & kPlaceMask) - 1)) & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

} // namespace driver
