/*
 * Checks the bounds, repeatability and exact output of engine::Random through Range, which takes
 * either two ints or two floats. Each test builds its own generators from fixed seeds, so it does
 * not depend on another test's draws and a failure repeats on the next run. The range tests draw
 * many values and check each one, while the fixed-figure test compares short lists drawn in a set
 * order.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/Random.hpp"

namespace {

TEST(RandomTest, IntegerRangesExcludeTheMaximumFloatRangesStayInside) {
  engine::Random random(42);
  std::array<int, 3> seen{};
  for (int i = 0; i < 3000; ++i) {
    const int value = random.Range(2, 5);
    ASSERT_GE(value, 2);
    ASSERT_LT(value, 5);
    // The asserts above end the test before a bad value could index outside the array; 2, 3 and 4
    // map to slots 0, 1 and 2.
    ++seen[static_cast<size_t>(value - 2)];
  }
  // About 1000 of the 3000 draws should land on each value, so 800 leaves room for chance but
  // still exposes a skewed spread.
  for (int count : seen)
    EXPECT_GT(count, 800);
  // Equal ends return that end, although a range without its maximum would be empty here.
  EXPECT_EQ(random.Range(0, 0), 0);
  EXPECT_EQ(random.Range(7, 7), 7);
  for (int i = 0; i < 1000; ++i) {
    const float value = random.Range(0.5f, 1.5f);
    ASSERT_GE(value, 0.5f);
    ASSERT_LE(value, 1.5f);
  }
  EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, SameSeedSameSequence) {
  engine::Random a(7);
  engine::Random b(7);
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

// Our own arithmetic end to end: these figures are the same with every compiler and standard
// library, so a seed replays the same game everywhere. A change here changes every replay.
TEST(RandomTest, ASeedGivesTheSameNumbersEverywhere) {
  // The three lists share this one generator, so adding, removing or reordering a draw changes the
  // figures expected after it.
  engine::Random random(2024);
  std::vector<int> small;
  for (int i = 0; i < 8; ++i)
    small.push_back(random.Range(0, 100));
  EXPECT_EQ(small, (std::vector<int>{68, 36, 86, 11, 67, 48, 50, 60}));
  std::vector<int> wide;
  for (int i = 0; i < 4; ++i)
    wide.push_back(random.Range(-1000000, 1000000));
  EXPECT_EQ(wide, (std::vector<int>{965208, 175050, 273449, -5506}));
  std::vector<float> floats;
  for (int i = 0; i < 4; ++i)
    floats.push_back(random.Range(-2.0f, 3.0f));
  EXPECT_EQ(floats, (std::vector<float>{0.97967571f, 0.821048379f, -1.38523674f, 1.59591293f}));
}

// Designers write equal ends for "no randomness", and ends a float step apart are still both ends.
TEST(RandomTest, FloatRangesNeverLeaveTheirEnds) {
  engine::Random random(3);
  // The pair from -3.0e38 to 3.0e38 is wider than the largest float, so a plain max - min would be
  // infinite.
  const std::vector<std::array<float, 2>> ranges = {{0.1f, 0.1f},
                                                    {1000.3f, 1000.3f},
                                                    {-7.77f, -7.77f},
                                                    {0.1f, std::nextafter(0.1f, 1.0f)},
                                                    {1000.3f, std::nextafter(1000.3f, 0.0f)},
                                                    {0.3f, 0.1f},
                                                    {-3.0e38f, 3.0e38f},
                                                    {1e-30f, 3e-30f}};
  for (const auto& [min, max] : ranges) {
    // One pair is given in reverse order, so the bounds are sorted before checking.
    const float low = std::min(min, max);
    const float high = std::max(min, max);
    for (int i = 0; i < 20000; ++i) {
      const float value = random.Range(min, max);
      ASSERT_TRUE(value >= low && value <= high) << value << " from " << min << ".." << max;
    }
  }
}

TEST(RandomTest, IntegerRangesReachTheExtremesWithoutOverflow) {
  engine::Random random(11);
  for (int i = 0; i < 1000; ++i) {
    const int wide = random.Range(INT_MIN, INT_MAX);
    ASSERT_LT(wide, INT_MAX);
    // With the ends reversed, the second argument is still the one left out.
    const int mirrored = random.Range(INT_MAX, INT_MIN);
    ASSERT_GT(mirrored, INT_MIN);
    const int down = random.Range(5, 2);  // (2, 5]
    ASSERT_TRUE(down > 2 && down <= 5) << down;
  }
}

}  // namespace
