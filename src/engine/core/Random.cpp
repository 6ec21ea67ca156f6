#include "engine/core/Random.hpp"

namespace engine {

Random::Random(uint64_t seed) : generator_(seed) {}

void Random::Seed(uint64_t seed) {
  generator_.seed(seed);
}

int Random::Range(int min, int max) {
  if (min == max) return min;
  if (max < min) {
    // (max, min]: the mirror image of [min, max).
    std::uniform_int_distribution<int64_t> mirrored(int64_t{max} + 1, min);
    return static_cast<int>(mirrored(generator_));
  }
  std::uniform_int_distribution<int64_t> distribution(min, int64_t{max} - 1);
  return static_cast<int>(distribution(generator_));
}

float Random::Range(float min, float max) {
  // Computed from a 24-bit draw so that both ends are reachable exactly.
  constexpr uint64_t kSteps = (uint64_t{1} << 24) - 1;
  const uint64_t step = generator_() % (kSteps + 1);
  const float t = static_cast<float>(step) / static_cast<float>(kSteps);
  // Weighted this way both ends come out exact.
  return min * (1.0f - t) + max * t;
}

float Random::Value() {
  return Range(0.0f, 1.0f);
}

}  // namespace engine
