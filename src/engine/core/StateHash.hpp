#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"

namespace engine {

// A running 64-bit hash (FNV-1a) of a simulation's state, fed value by value. Floats go in by their
// bits, so two states hash alike only when every value is bit for bit the same: what a replay needs
// to tell a faithful run from one that has drifted by a rounding.
class StateHash {
 public:
  void Add(uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8)
      Byte(static_cast<uint8_t>(value >> shift));
  }
  void Add(int64_t value) { Add(static_cast<uint64_t>(value)); }
  void Add(int32_t value) { Add(static_cast<uint64_t>(static_cast<uint32_t>(value))); }
  void Add(bool value) { Byte(value ? 1 : 0); }
  void Add(float value) { Add(uint64_t{std::bit_cast<uint32_t>(value)}); }
  void Add(double value) { Add(std::bit_cast<uint64_t>(value)); }
  void Add(std::string_view text) {
    Add(static_cast<uint64_t>(text.size()));
    for (char c : text)
      Byte(static_cast<uint8_t>(c));
  }
  void Add(glm::vec3 value) {
    Add(value.x);
    Add(value.y);
    Add(value.z);
  }
  void Add(glm::quat value) {
    Add(value.w);
    Add(value.x);
    Add(value.y);
    Add(value.z);
  }

  uint64_t value() const { return value_; }

 private:
  void Byte(uint8_t byte) {
    value_ ^= byte;
    value_ *= 0x100000001b3ULL;
  }

  uint64_t value_ = 0xcbf29ce484222325ULL;
};

}  // namespace engine
