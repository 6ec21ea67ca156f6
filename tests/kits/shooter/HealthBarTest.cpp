/*
 * Checks that a health bar shows its target's health as a fraction from 0 to 1, on a slider or on
 * an image's fill. The fixture builds the boss, its health and the bar object as members, then
 * adds the graphic the parameter asks for and the bar itself. The parameterized tests read both
 * kinds through one helper, so the same expectations hold for either. A separate fixture covers a
 * bar with no graphic at all.
 */
#include "kits/shooter/HealthBar.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "support/WorldTest.hpp"

namespace {

using shooter::CharacterHealth;
using shooter::HealthBar;

enum class BarKind { Slider, Image };

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BarKind; failure messages then name the kind.
void PrintTo(BarKind kind, std::ostream* out) {
  *out << (kind == BarKind::Slider ? "Slider" : "Image");
}

// A boss whose health sits on a child object, and a bar of either kind pointed at it.
class HealthBarTest : public WorldTest, public testing::WithParamInterface<BarKind> {
 protected:
  HealthBarTest() {
    health.MaxHealth = 200.0f;
    health.Health = 200.0f;
    if (GetParam() == BarKind::Slider) {
      auto& slider = barObject.AddComponent<engine::Slider>();
      slider.SetRange(0, 100);  // a designer's range: the bar sets its own
      slider.SetWholeNumbers(true);
    } else {
      barObject.AddComponent<engine::Image>();
    }
    // Added here and not as a member initializer, because the slider or image goes onto the object
    // first.
    bar = &barObject.AddComponent<HealthBar>();
  }

  float Shown() const {
    if (auto* slider = barObject.GetComponent<engine::Slider>()) return slider->value();
    return barObject.GetComponent<engine::Image>()->fillAmount();
  }

  engine::SceneObject& boss = world().CreateObject("Boss");
  CharacterHealth& health = world().CreateObject("Body", &boss).AddComponent<CharacterHealth>();
  engine::SceneObject& barObject = world().CreateObject("BossBar");
  HealthBar* bar = nullptr;
};

TEST_P(HealthBarTest, FollowsTheTargetsHealth) {
  Tick();
  EXPECT_FLOAT_EQ(Shown(), 0.0f);  // no target yet

  bar->SetTarget(&boss);
  EXPECT_FLOAT_EQ(Shown(), 1.0f);  // at once, not a frame later
  health.Deal(50.0f);
  Tick();
  EXPECT_FLOAT_EQ(Shown(), 0.75f);
  // More than the 150 health left: the bar has to stop at 0 and not go negative.
  health.Deal(500.0f);
  Tick();
  EXPECT_FLOAT_EQ(Shown(), 0.0f);
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 0u);
}

TEST_P(HealthBarTest, DestroyedTargetShowsEmpty) {
  bar->SetTarget(&boss);
  // 100 of 200 health is left, hence 0.5 below.
  health.Deal(100.0f);
  Tick();
  EXPECT_FLOAT_EQ(Shown(), 0.5f);

  world().Destroy(boss);
  Tick(2);
  EXPECT_FALSE(bar->target);
  EXPECT_FLOAT_EQ(Shown(), 0.0f);

  // A new boss takes the bar over.
  engine::SceneObject& next = world().CreateObject("NextBoss");
  next.AddComponent<CharacterHealth>();
  bar->SetTarget(&next);
  Tick();
  EXPECT_FLOAT_EQ(Shown(), 1.0f);
}

// The generator gives the instances readable names in place of the default index; googletest
// accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Bars, HealthBarTest, testing::Values(BarKind::Slider, BarKind::Image),
                         [](const testing::TestParamInfo<BarKind>& named) {
                           return std::string(named.param == BarKind::Slider ? "Slider" : "Image");
                         });

class HealthBarWithoutBarTest : public WorldTest {};

TEST_F(HealthBarWithoutBarTest, WarnsOnceWhenThereIsNothingToShowOn) {
  auto& bar = world().CreateObject("Bar").AddComponent<HealthBar>();
  bar.SetTarget(&world().CreateObject("Boss"));
  // Five frames with the graphic missing, yet one warning: it must not repeat each frame.
  Tick(5);
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 1u);
  EXPECT_FLOAT_EQ(bar.shownFraction(), 0.0f);  // a target without health
}

}  // namespace
