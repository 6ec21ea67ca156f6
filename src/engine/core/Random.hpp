#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The game's source of random numbers. Seedable, so that a frame loop driven with a fixed frame
// time and a fixed seed replays exactly.
class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed);

  void Seed(uint64_t seed);

  // An integer from min (inclusive) to max (exclusive); Range(a, a) is a. When max is below min the
  // range mirrors: from max (exclusive) to min (inclusive).
  int Range(int min, int max);

  // A float from min to max, both ends included.
  float Range(float min, float max);

  // A float from 0 to 1, both ends included.
  float Value();

 private:
  std::mt19937_64 generator_;
};

}  // namespace engine
