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

TEST(TimeTest, ASuspendedGameStandsStillAndKeepsTheScaleSetMeanwhile) {
  engine::Time time;
  time.SetTimeScale(0.5f);
  time.Suspend();
  time.Suspend();  // two things cover the game at once
  time.BeginFrame(0.25f);
  EXPECT_EQ(time.timeScale(), 0.0f);
  EXPECT_EQ(time.deltaTime(), 0.0f);
  EXPECT_EQ(time.unscaledDeltaTime(), 0.25f) << "real time goes on";
  time.SetTimeScale(1.0f);  // the level changing state under the cover
  EXPECT_EQ(time.timeScale(), 0.0f);
  time.Resume();
  EXPECT_EQ(time.timeScale(), 0.0f) << "one still covers it";
  time.Resume();
  time.Resume();  // one too many changes nothing
  EXPECT_EQ(time.timeScale(), 1.0f);
  time.BeginFrame(0.25f);
  EXPECT_EQ(time.time(), 0.25);
}

}  // namespace
