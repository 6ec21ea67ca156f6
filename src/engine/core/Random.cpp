#include "engine/core/Random.hpp"

#include <algorithm>

namespace engine {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// The generator's stream; any odd increment gives a full-period sequence.
constexpr uint64_t kStream = 54;
// Float ranges come from a 24-bit draw (a float's precision) spread over both ends.
constexpr uint32_t kFloatSteps = (uint32_t{1} << 24) - 1;

}  // namespace

Random::Random(uint64_t seed) {
  Seed(seed);
}

void Random::Seed(uint64_t seed) {
  state_ = 0;
  increment_ = (kStream << 1u) | 1u;
  Next();
  state_ += seed;
  Next();
}

uint32_t Random::Next() {
  // PCG-XSH-RR 64/32.
  const uint64_t old = state_;
  state_ = old * kMultiplier + increment_;
  const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<uint32_t>(old >> 59u);
  return (shifted >> rotation) | (shifted << ((0u - rotation) & 31u));
}

uint32_t Random::Below(uint32_t bound) {
  // Lemire's multiply-and-shift; the draws that would favour some results are drawn again.
  uint64_t product = uint64_t{Next()} * bound;
  auto low = static_cast<uint32_t>(product);
  if (low < bound) {
    const uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      product = uint64_t{Next()} * bound;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint32_t>(product >> 32u);
}

int Random::Range(int min, int max) {
  if (min == max) return min;
  // Spans up to 2^32 - 1, which an unsigned 32-bit value holds.
  if (min < max) {
    const auto span = static_cast<uint32_t>(int64_t{max} - int64_t{min});
    return static_cast<int>(int64_t{min} + Below(span));
  }
  // (max, min]: the mirror image of [min, max).
  const auto span = static_cast<uint32_t>(int64_t{min} - int64_t{max});
  return static_cast<int>(int64_t{min} - Below(span));
}

float Random::Range(float min, float max) {
  const uint32_t step = Next() >> 8u;
  if (step == kFloatSteps) return max;
  const double t = static_cast<double>(step) / kFloatSteps;
  const auto value = static_cast<float>(min + (static_cast<double>(max) - min) * t);
  // Rounding must not step past an end that lies a float step from the other.
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

float Random::Value() {
  return Range(0.0f, 1.0f);
}

}  // namespace engine
