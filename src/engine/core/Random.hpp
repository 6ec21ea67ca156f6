#pragma once

#include <cstdint>

namespace engine {

// The game's source of random numbers. Seedable, so that a frame loop driven with a fixed frame
// time and a fixed seed replays exactly, and computed by our own integer arithmetic (a PCG32
// generator, unbiased bounded integers), so that a seed gives the same game with every compiler and
// standard library.
class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed);

  void Seed(uint64_t seed);

  // An integer from min (inclusive) to max (exclusive); Range(a, a) is a. When max is below min the
  // range mirrors: from max (exclusive) to min (inclusive).
  int Range(int min, int max);

  // A float from min to max, both ends included and never passed; Range(a, a) is a. The ends may
  // come in either order.
  float Range(float min, float max);

  // A float from 0 to 1, both ends included.
  float Value();

  // The generator's whole state: two runs that drew the same numbers hold the same state (for
  // comparing runs), and a copy restored later draws the same numbers from there on.
  struct State {
    uint64_t state = 0;
    uint64_t increment = 0;
  };
  State state() const { return {state_, increment_}; }
  void Restore(State state) {
    state_ = state.state;
    increment_ = state.increment | 1u;  // an even increment would shorten the period
  }

 private:
  uint32_t Next();
  // Unbiased in [0, bound); bound above 0.
  uint32_t Below(uint32_t bound);

  uint64_t state_ = 0;
  uint64_t increment_ = 0;
};

}  // namespace engine
