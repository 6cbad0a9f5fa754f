// Looks values up by key in a configuration file of `KEY = value` lines; a key may occur on
// several lines, and each lookup names the occurrence it wants.
#pragma once

#include "config/datafile.h"

#include <cstdint>
#include <memory>

namespace config {

class Symbvar : public Datafile {
  public:
    Symbvar(const char* fileName, Boolean keepOpen);

    // The value of the `occurrence`-th line (counted from 1) whose key equals `key` without
    // regard to ASCII case; a null `key` repeats the key of the previous lookup. Returns
    // "<Symbvar not found>" with `error` kNotFound when there is no such line, and null when the
    // file cannot be opened (kCannotOpen), the key cannot be copied (kNoMemory) or no key was ever
    // given (kNotFound). The result lives in a buffer shared by all readers: the next lookup on any
    // Symbvar overwrites it.
    const char* get(const char* key, std::int16_t occurrence);
    // The first occurrence of `key`; getNext then walks through the later ones.
    const char* getFirst(const char* key);
    const char* getNext();

    // As get, getFirst and getNext, but the text is a new copy that the caller owns and
    // releases with delete[]. Null when the lookup gives null or no copy can be made (kNoMemory).
    char* getCopy(const char* key, std::int16_t occurrence);
    char* getFirstCopy(const char* key);
    char* getNextCopy();

    // True when the value of the last lookup came from a line longer than the 255 characters
    // a lookup reads at once: the value is only the start of what the line says.
    bool valueIsCut() const { return valueCut_; }

    static constexpr const char* kNotFoundText = "<Symbvar not found>";

  protected:
    std::unique_ptr<char[]> key;
    std::int16_t matchCount = 0;
    // The occurrence the last getFirst or getNext asked for. It starts at 0, so a getNext
    // made before any getFirst gives the first occurrence of the key of the last lookup.
    std::int16_t position = 0;
    Boolean rewound;
    Boolean foundOnce;
    bool valueCut_ = false;

  private:
    bool takeKey(const char* newKey);
    char* scanFor(std::int16_t occurrence);
    bool rewindOnce();
    const char* notFound();

    // Every line is read here, and the result of the last lookup stays here.
    static char valueBuffer[256];
};

} // namespace config

using config::Symbvar;
