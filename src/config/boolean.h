// A two-byte truth value holding 0 or 1, built from any integer (non-zero gives 1).
#pragma once

#include <cstdint>

namespace config {

class Boolean {
  public:
    constexpr Boolean(int value = 0) : value_(value != 0 ? 1 : 0) {}
    constexpr operator bool() const { return value_ != 0; }
    constexpr std::int16_t value() const { return value_; }

  private:
    std::int16_t value_;
};

} // namespace config

using config::Boolean;
