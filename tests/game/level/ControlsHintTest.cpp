// The controls, shown once on a first run over the first level played.
#include <gtest/gtest.h>

#include "engine/content/Scenes.hpp"
#include "engine/platform/Preferences.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/level/ControlsHint.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/level/TimelineEvents.hpp"
#include "game/level/LevelTestKit.hpp"

namespace {

class ControlsHintTest : public GameTest {
 protected:
  // A player's very first run.
  ControlsHintTest() { world().Get<engine::Preferences>().DeleteKey(ControlsHint::K_SHOWN); }

  void Load(const char* scene) {
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(scene), nullptr);
    Tick(2);
  }
  // Looked up afresh on each call, because loading a scene brings a new hint and an earlier
  // reference would not follow it.
  ControlsHint& Hint() { return *world().FindFirst<ControlsHint>(); }
};

TEST_F(ControlsHintTest, TheFirstLevelShowsTheControlsHoldingTheGameUntilAnyInputThenNeverAgain) {
  Load("ChallengeMode");
  ASSERT_TRUE(Hint().showing());
  EXPECT_TRUE(Hint().panel->activeInHierarchy());
  const double at = world().time().time();
  world().RunFor(3.0f);
  // Exact equality is right here: a held clock adds nothing, however many frames run.
  EXPECT_EQ(world().time().time(), at) << "the game waits for the player to read";
  PressKey("W");
  EXPECT_FALSE(Hint().showing());
  EXPECT_FALSE(Hint().panel->activeInHierarchy());
  world().RunFor(1.0f);
  // Asks for 0.9 of the 1 s run, leaving room for how the frames divide it.
  EXPECT_GT(world().time().time(), at + 0.9);

  EXPECT_EQ(world().Get<engine::Preferences>().GetInt(ControlsHint::K_SHOWN), 1) << "kept for the next run";
  // Loading the same scene again stands in for the next level; the stored preference is what keeps
  // the hint away.
  Load("ChallengeMode");  // the next level
  EXPECT_FALSE(Hint().showing()) << "once";
}

TEST_F(ControlsHintTest, ItComesWhenPlayBeginsAfterTheIntroAndATapOnItDismissesIt) {
  Load("1");
  EXPECT_FALSE(Hint().showing()) << "not over the intro cutscene";
  // Ends the intro through the timeline's own callback instead of waiting for it to play out.
  world().FindFirst<TimelineEvents>()->Trigger_OnIntroTimelineEnd();
  Tick();
  ASSERT_TRUE(Hint().showing());
  // The hint holds the game by stopping the time scale, and dismissing it must put back 1.
  EXPECT_EQ(world().time().timeScale(), 0.0f);
  ASSERT_TRUE(Hint().dismissButton->Click());
  EXPECT_FALSE(Hint().showing());
  EXPECT_EQ(world().time().timeScale(), 1.0f);
  EXPECT_EQ(world().Get<engine::Preferences>().GetInt(ControlsHint::K_SHOWN), 1);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

}  // namespace
