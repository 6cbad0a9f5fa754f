// Messages held behind a packet's closing word, where no tosser reads them, until what they
// tell of has happened: the packed messages without the first one's type word (which the
// closing word becomes when they are let out), their own closing word, a list that says what
// they wait for, and a footer that finds the list from the packet's end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace driver {

// The bytes written after the packet's closing word to hold `packedMessages` with `list`.
std::string heldTail(const std::string& packedMessages, const std::string& list);

// The type word of a packed message, which the closing word becomes to let held messages out.
std::string packedTypeWord();

struct HeldTail {
    std::size_t messagesEnd = 0; // just past the held messages' closing word: the list's start
    std::string list;
};

// The held messages behind the closing word that ends at `end` in `packet`, when the bytes
// after it are such a tail: whole messages up to a closing word, a list and its footer.
std::optional<HeldTail> findHeldTail(const std::string& packet, std::size_t end);

} // namespace driver
