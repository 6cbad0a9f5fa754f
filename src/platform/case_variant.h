// The spellings of a name that differ from it only in the case of ASCII letters, numbered in
// ascending byte order. They are all the names a case-blind lookup can match, because folding
// touches the letters A to Z and nothing else.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// How many of the bytes of `name` are ASCII letters; `name` has 2 to that power spellings.
std::size_t asciiLetterCount(const std::string& name);

// Spelling number `index` of `name`, 0 to 2^asciiLetterCount(name) - 1. Ascending numbers give
// ascending byte order: 0 has every letter in upper case, the last every letter in lower case.
std::string caseVariant(const std::string& name, std::size_t index);

} // namespace platform
