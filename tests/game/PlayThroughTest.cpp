// Whole runs of the shipped game, headless, from its first scene, as a player would go through it.
#include <gtest/gtest.h>

#include "engine/content/Scenes.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/level/ChallengeMode.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/ThisGame/level/TowerHealth.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/level/LevelTestKit.hpp"
#include "support/CaseName.hpp"

namespace {

using leveltest::Find;
using leveltest::KillAll;

// Extends the game fixture with the steps that each run shares: reaching the menu through the
// splash, pressing a button by its path, and reading the active scene and level state.
class PlayThroughTest : public GameTest {
 protected:
  // The scores the game submits; placed before the first scene, it takes the backend manager's place.
  leveltest::RecordingPlayFab& backend =
      world().CreateObject("Backend").AddComponent<leveltest::RecordingPlayFab>();

  // Returns void because gtest's ASSERT macros can only be used in a function without a result.
  // The scene is loaded by the name found at index 0, so the run begins where the scene list
  // begins.
  void StartAtTheMenu() {
    engine::Scenes& scenes = world().Get<engine::Scenes>();
    ASSERT_EQ(scenes.NameAt(0), "Splash");
    ASSERT_NE(scenes.LoadSceneNow(scenes.NameAt(0)), nullptr);
    world().RunFor(6.0f);  // the splash, then the menu's load
    ASSERT_EQ(active(), "MainMenu");
  }
  void Click(std::string_view path) {
    ASSERT_TRUE(Find(world(), path).GetComponent<engine::Button>()->Click()) << path;
  }
  std::string active() { return world().Get<engine::Scenes>().activeSceneName(); }
  LevelStates state() { return LevelManager::Instance().currentState; }
};

TEST_F(PlayThroughTest, AChallengeRunFromTheMenuToTheSubmittedScore) {
  StartAtTheMenu();
  Click("ChallengeModeButton");
  world().RunFor(0.1f);
  ASSERT_EQ(active(), "ChallengeMode");
  EXPECT_EQ(state(), LevelStates::GamePlay);

  // Ten seconds are enough for all three robots to land but need no exact moment, as the count is
  // taken from what KillAll finds. The score then has to match that same 3.
  world().RunFor(10.0f);  // the first ship crosses the arena and drops three robots
  EXPECT_EQ(KillAll(world()), 3u);
  EXPECT_EQ(Find(world(), "Score").GetComponent<engine::Text>()->text(), "3");

  // The damage is far beyond what the player can have left, so one call kills. No frame runs
  // before the checks, which means game over, its panel and the score submission must all follow
  // within Deal itself.
  world().FindFirst<KX_CharacterHealth>()->Deal(10000);
  EXPECT_EQ(state(), LevelStates::GameOver);
  EXPECT_TRUE(Find(world(), "GameOverPanel").activeSelf());
  EXPECT_EQ(backend.submitted, (std::vector<std::pair<int, std::string>>{{3, "highscore"}}));
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

struct PlayThroughStage {
  const char* name;
  int stage;
  const char* next;
};

class StoryPlayThroughTest : public PlayThroughTest, public testing::WithParamInterface<PlayThroughStage> {};

TEST_P(StoryPlayThroughTest, AStageFromItsIntroToTheBossesDeathAndOnToTheNext) {
  // Stored before the splash runs, so that the story button opens this stage. Stage 3, for
  // instance, has to open the scene named "3".
  world().Get<engine::Preferences>().SetInt(GameData::KEY_CURRENT_STAGE, GetParam().stage);
  StartAtTheMenu();
  Click("StoryModeButton");
  world().RunFor(0.1f);
  const std::string stage = std::to_string(GetParam().stage);
  ASSERT_EQ(active(), stage);
  EXPECT_EQ(state(), LevelStates::IntroCutScene);
  world().RunFor(6.0f);
  EXPECT_EQ(state(), LevelStates::GamePlay);

  world().RunFor(6.0f);
  EXPECT_GT(KillAll(world()), 0u) << "robots came while the tower stood";
  // Felling the tower, not clearing the robots, is what moves the stage on. The state has to
  // change at once, within the call.
  world().FindFirst<TowerHealth>()->Deal(10000);
  EXPECT_EQ(state(), LevelStates::BossCutScene);
  world().RunFor(8.0f);
  EXPECT_EQ(state(), LevelStates::GamePlay);
  // An ASSERT, because the next step dereferences the boss's health and could not go on without
  // it.
  ASSERT_TRUE(StoryMode::Instance().bossHealth);

  StoryMode::Instance().bossHealth->Deal(10000);
  EXPECT_EQ(state(), LevelStates::GameWin);
  EXPECT_EQ(analytics().lines().back(), "progression Complete Stage no. " + stage);
  // One frame passes before the living enemies are counted, so the win has that long to clear the
  // arena.
  Tick();
  EXPECT_TRUE(leveltest::LivingEnemies(world()).empty());
  Click("GameWinPanel/NextStageButton");
  world().RunFor(0.1f);
  EXPECT_EQ(active(), GetParam().next);
  EXPECT_EQ(state(), LevelStates::IntroCutScene);
  EXPECT_TRUE(backend.submitted.empty()) << "story mode submits no score";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

// Stage 4 names "1" as its successor: the button after the last stage leads back to the first.
INSTANTIATE_TEST_SUITE_P(Game, StoryPlayThroughTest,
                         testing::Values(PlayThroughStage{"First", 1, "2"},
                                         PlayThroughStage{"Second", 2, "3"},
                                         PlayThroughStage{"Third", 3, "4"}, PlayThroughStage{"Last", 4, "1"}),
                         CaseName());

}  // namespace
