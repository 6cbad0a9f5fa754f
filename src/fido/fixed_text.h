// A fixed-width text field: a NUL-terminated string of at most Width - 1 characters with zero
// bytes behind it up to the field's end, as the message header and the kludge lines keep them.
#pragma once

#include <array>
#include <cstddef>

namespace fido {

template <std::size_t Width> class FixedText {
  public:
    static constexpr std::size_t kWidth = Width;

    FixedText() { clear(); }

    void clear() { bytes_.fill('\0'); }

    // Stores the first Width - 1 characters of `text` (all of a shorter one); a null text
    // stores an empty string. The rest of the field is zero. `text` may be the field itself.
    void assign(const char* text) {
        std::array<char, Width> copy{};
        for (std::size_t i = 0; text != nullptr && i + 1 < Width && text[i] != '\0'; ++i)
            copy[i] = text[i];
        bytes_ = copy;
    }

    // Takes a field of Width bytes as it stands in a file: the string up to its first NUL, at
    // most Width - 1 characters, and zeros behind it whatever the file held there.
    void assignField(const unsigned char* field) {
        clear();
        for (std::size_t i = 0; i + 1 < Width && field[i] != 0; ++i)
            bytes_[i] = static_cast<char>(field[i]);
    }

    // Writes the whole field, Width bytes.
    void copyField(unsigned char* field) const {
        for (std::size_t i = 0; i < Width; ++i)
            field[i] = static_cast<unsigned char>(bytes_[i]);
    }

    const char* c_str() const { return bytes_.data(); }
    bool empty() const { return bytes_[0] == '\0'; }

    // For formatting into the field with snprintf, which keeps it terminated.
    char* data() { return bytes_.data(); }

  private:
    std::array<char, Width> bytes_;
};

} // namespace fido
