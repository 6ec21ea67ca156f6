/*
 * Feeds single frames to engine::Time and checks both its real and its scaled clock, including
 * negative and non-finite input, which counts as zero.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Time.hpp"

namespace {

struct FrameCase {
  float realSeconds;
  float timeScale;
  float expectedReal;
  float expectedGame;
};

// A stall cuts game time only; real time is what the clock said.
TEST(TimeTest, OnlyGameTimeIsCappedAfterAStall) {
  const FrameCase cases[] = {
      {0.5f, 1.0f, 0.5f, engine::Time::kMaximumDeltaTime},
      {2.0f, 0.0f, 2.0f, 0.0f},
      {0.25f, 1.0f, 0.25f, 0.25f},
      {-1.0f, 1.0f, 0.0f, 0.0f},
      {std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f, 0.0f},
      {std::numeric_limits<float>::infinity(), 1.0f, 0.0f, 0.0f},
  };
  for (const FrameCase& c : cases) {
    // A fresh clock for each case makes the running totals equal to that one frame's step, so both
    // pairs share the expected values.
    engine::Time time;
    time.SetTimeScale(c.timeScale);
    time.BeginFrame(c.realSeconds);
    EXPECT_EQ(time.unscaledDeltaTime(), c.expectedReal) << c.realSeconds;
    EXPECT_EQ(time.deltaTime(), c.expectedGame) << c.realSeconds;
    EXPECT_EQ(time.unscaledTime(), c.expectedReal) << c.realSeconds;
    EXPECT_EQ(time.time(), c.expectedGame) << c.realSeconds;
  }
}

}  // namespace
