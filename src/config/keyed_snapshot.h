// The configuration file read once: every `KEY = value` line is taken when the snapshot is made,
// and each lookup is answered from an index by key, as a per-lookup Symbvar answers it on a file
// that does not change meanwhile.
#pragma once

#include "config/datafile.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace config {

class KeyedSnapshot : public Datafile {
  public:
    // Reads the whole file now. `error` is kCannotOpen when it cannot be opened and kNoMemory when
    // the name cannot be copied, as for any Datafile.
    explicit KeyedSnapshot(const char* fileName);

    // The value of the `occurrence`-th line (counted from 1) whose key equals `key` without
    // regard to ASCII case; a null `key` repeats the key of the previous lookup. Returns
    // "<Symbvar not found>" with `error` kNotFound when there is no such line, and null when the
    // file could not be opened (kCannotOpen) or no key was ever given (kNotFound). The text stays
    // valid as long as the snapshot.
    const char* get(const char* key, std::int16_t occurrence);

    // True when the value of the last lookup came from a line longer than the 255 characters
    // read at once: the value is only the start of what the line says.
    bool valueIsCut() const { return valueCut_; }

    // The key of every line that takes part in lookups, as written, in file order.
    const std::vector<std::string>& keysInFileOrder() const { return keysInFileOrder_; }

  private:
    struct Occurrence {
        std::string value;
        bool cut;
    };

    void readAll();
    const char* notFound();

    // Occurrences of each key in file order, by the key with its letters in upper case.
    std::unordered_map<std::string, std::vector<Occurrence>> occurrences_;
    std::vector<std::string> keysInFileOrder_;
    bool readable_ = false;
    bool hasKey_ = false;
    std::string key_; // upper case
    bool valueCut_ = false;
};

} // namespace config
