/*
 * Checks that a slider keeps its value within its range, rounded if whole numbers are asked for,
 * and tells its event list only when the stored value changes. The fixture sends onValueChanged to
 * the Recorder's Add as a dynamic call, so the journal is the ordered list of new values. A table
 * covers single settings, and two longer sequences compare the journal and the count of warnings.
 */
#include "engine/ui/Slider.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "Recorder.hpp"
#include "support/WorldTest.hpp"

namespace {

using uitest::DynamicCallOf;
using uitest::Recorder;

class SliderTest : public WorldTest {
 protected:
  SliderTest() { slider.onValueChanged.Add(DynamicCallOf(recorder, "Add")); }

  engine::Slider& slider = world().CreateObject("Volume").AddComponent<engine::Slider>();
  Recorder& recorder = world().CreateObject("Settings").AddComponent<Recorder>();
};

struct ClampCase {
  const char* name;
  float min, max;
  bool whole;
  float set;
  float expected;
  friend void PrintTo(const ClampCase& c, std::ostream* out) { *out << c.name; }
};

class SliderClampTest : public SliderTest, public testing::WithParamInterface<ClampCase> {};

TEST_P(SliderClampTest, ValueStaysInTheRange) {
  const ClampCase& c = GetParam();
  // Range and rounding are set before the value, so the value under test meets the final rules.
  slider.SetRange(c.min, c.max);
  slider.SetWholeNumbers(c.whole);
  slider.SetValue(c.set);
  EXPECT_FLOAT_EQ(slider.value(), c.expected);
}

// With ends 0.5 and 1.5 the only whole number inside is 1, so 0.4 must give 1 and not 0, which
// rounding alone would yield.
INSTANTIATE_TEST_SUITE_P(Cases, SliderClampTest,
                         testing::Values(ClampCase{"AboveMax", 0, 10, false, 12, 10},
                                         ClampCase{"BelowMin", 0, 10, false, -1, 0},
                                         ClampCase{"Inside", 0, 10, false, 3.25f, 3.25f},
                                         ClampCase{"WholeRoundsUp", 0, 10, true, 3.5f, 4},
                                         ClampCase{"WholeRoundsDown", 0, 10, true, 3.4f, 3},
                                         ClampCase{"WholeWithinEndsThatAreNot", 0.5f, 1.5f, true, 0.4f, 1},
                                         ClampCase{"EmptyRange", 2, 2, false, 7, 2}),
                         [](const testing::TestParamInfo<ClampCase>& named) {
                           return std::string(named.param.name);
                         });

TEST_F(SliderTest, OnlyChangesAreToldWithTheNewValue) {
  slider.SetRange(0, 10);
  slider.SetValue(3);
  slider.SetValue(3);
  slider.SetValue(20);
  slider.SetMaxValue(5);  // takes the value down with it
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 1.0f);
  slider.SetNormalizedValue(0.5f);
  slider.SetWholeNumbers(true);  // 2.5 rounds to 3
  // The first SetRange and the repeated 3 leave no entry, and 20 is told as the 10 it was cut to.
  // Half of the range 0 to 5 is 2.5.
  EXPECT_EQ(recorder.journal, (std::vector<std::string>{"Add 3", "Add 10", "Add 5", "Add 2.5", "Add 3"}));
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 0u);
}

TEST_F(SliderTest, BadValuesAreRefusedOrTurnedRoundWithOneWarningEach) {
  slider.SetRange(0, 10);
  slider.SetValue(4);
  // Drops the entries of the setup, leaving only what the bad calls cause.
  recorder.journal.clear();

  slider.SetValue(std::nanf(""));
  slider.SetRange(0, std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(slider.value(), 4.0f);
  EXPECT_FLOAT_EQ(slider.maxValue(), 10.0f);
  // Reversed ends are swapped to 6 and 8, which lifts the value from 4 to 6 and tells it once.
  slider.SetRange(8, 6);
  EXPECT_FLOAT_EQ(slider.minValue(), 6.0f);
  EXPECT_FLOAT_EQ(slider.maxValue(), 8.0f);
  slider.SetMinValue(9);  // past the top: the top follows
  EXPECT_FLOAT_EQ(slider.maxValue(), 9.0f);
  EXPECT_FLOAT_EQ(slider.value(), 9.0f);
  // With both ends at 9 the fraction would be 0 / 0, so 0 is the agreed answer.
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.0f);  // an empty range

  // One each for the NaN, the infinite end, the reversed range and the minimum above the maximum.
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 4u);
  EXPECT_EQ(recorder.journal, (std::vector<std::string>{"Add 6", "Add 9"}));
}

}  // namespace
