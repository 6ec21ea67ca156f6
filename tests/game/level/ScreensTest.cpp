/*
 * Puts shipped levels into a chosen state with LevelManager::ChangeState, then checks which
 * panels, play objects and input are on and which scene a button leads to. A table of states is
 * run against two scenes, while the button tests share a fixture that loads, clicks and reads the
 * active scene. Panels follow a state change within the call, so they are checked without a Tick.
 * Scene loads come in two kinds: some must be done after one Tick, others must still show the old
 * scene then and the new one three frames later.
 */
#include <gtest/gtest.h>

#include "engine/content/Scenes.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/Skirmish/KX_ThirdPersonInput_ForVPad.hpp"
#include "game/ThisGame/level/ChallengeMode.hpp"
#include "game/ThisGame/level/PlayerEvents.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/level/LevelTestKit.hpp"
#include "support/CaseName.hpp"

namespace {

using leveltest::Find;

// What a shipped level shows in one state.
struct Look {
  const char* name;
  LevelStates state;
  // The table below fills these by position. playObjects is the object named "Gameplay", which is
  // not the "GameplayPanel" that play stands for; input is whether the KX_ThirdPersonInput_ForVPad
  // component is enabled.
  bool play, pause, gameOver, win, playObjects, input;
};

class ScreenLookTest : public GameTest, public testing::WithParamInterface<Look> {};

TEST_P(ScreenLookTest, EachScreenFollowsTheLevelState) {
  for (const char* scene : {"1", "ChallengeMode"}) {
    SCOPED_TRACE(scene);
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(scene), nullptr);
    Tick();
    // The player is created when play begins.
    LevelManager::Instance().ChangeState(LevelStates::GamePlay);
    Tick();
    LevelManager::Instance().ChangeState(GetParam().state);
    const Look& look = GetParam();
    EXPECT_EQ(Find(world(), "GameplayPanel").activeSelf(), look.play);
    EXPECT_EQ(Find(world(), "PausePanel").activeSelf(), look.pause);
    EXPECT_EQ(Find(world(), "GameOverPanel").activeSelf(), look.gameOver);
    // Find throws when a name is missing, so the win panel is looked up only in the story stage.
    if (std::string(scene) == "1") {
      EXPECT_EQ(Find(world(), "GameWinPanel").activeSelf(), look.win);
    }
    EXPECT_EQ(Find(world(), "Gameplay").activeSelf(), look.playObjects);
    // at(0) throws on an empty result, so a player that was never created fails the test here.
    EXPECT_EQ(world()
                  .FindAll<Harrowdale::Skirmish::KX_ThirdPersonInput_ForVPad>(engine::FindOptions{true})
                  .at(0)
                  ->enabled(),
              look.input);
  }
}

// Input is on in GamePlay alone. The play objects stay on behind the pause, game over and win
// screens and go off in the two cutscenes.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenLookTest,
    testing::Values(Look{"IntroCutScene", LevelStates::IntroCutScene, false, false, false, false, false,
                         false},
                    Look{"GamePlay", LevelStates::GamePlay, true, false, false, false, true, true},
                    Look{"BossCutScene", LevelStates::BossCutScene, false, false, false, false, false, false},
                    Look{"Pause", LevelStates::Pause, false, true, false, false, true, false},
                    Look{"GameOver", LevelStates::GameOver, false, false, true, false, true, false},
                    Look{"GameWin", LevelStates::GameWin, false, false, false, true, true, false}),
    CaseName());

class ScreenButtonTest : public GameTest {
 protected:
  void Load(const char* scene) {
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(scene), nullptr);
    Tick();
  }
  void Click(std::string_view path) {
    ASSERT_TRUE(Find(world(), path).GetComponent<engine::Button>()->Click()) << path;
  }
  std::string active() { return world().Get<engine::Scenes>().activeSceneName(); }
  // Asked for afresh on each call, so a test that loads another scene does not keep a reference to
  // the earlier level's manager.
  LevelManager& level() { return LevelManager::Instance(); }
};

TEST_F(ScreenButtonTest, TheWinScreenIsClosedFromTheStart) {
  // Loads directly instead of through Load, whose Tick would already have run a frame.
  ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("1"), nullptr);
  EXPECT_FALSE(Find(world(), "GameWinPanel").activeSelf()) << "closed before the first state change";
}

TEST_F(ScreenButtonTest, ResumeGoesBackToPlayWithTheTimeRunning) {
  Load("1");
  level().ChangeState(LevelStates::GamePlay);
  level().ChangeState(LevelStates::Pause);
  Click("PausePanel/ResumeButton");
  EXPECT_EQ(level().currentState, LevelStates::GamePlay);
  EXPECT_EQ(world().time().timeScale(), 1.0f);
  EXPECT_FALSE(Find(world(), "PausePanel").activeSelf());
}

TEST_F(ScreenButtonTest, MainMenuFromThePauseLoadsAtOnceAndTheTimeStaysStill) {
  Load("1");
  level().ChangeState(LevelStates::GamePlay);
  level().ChangeState(LevelStates::Pause);
  // The pause has stopped the game time, so this load must not depend on it: one Tick has to be
  // enough.
  Click("PausePanel/MainMenuButton");
  Tick();
  EXPECT_EQ(active(), "MainMenu");
  EXPECT_EQ(world().time().timeScale(), 0.0f) << "only a level's state machine sets it";
}

TEST_F(ScreenButtonTest, GameOverMainMenuLoadsAtOnce) {
  Load("ChallengeMode");
  level().ChangeState(LevelStates::GameOver);
  Click("GameOverPanel/MainMenuButton");
  Tick();
  EXPECT_EQ(active(), "MainMenu");
}

// Restart loads the level again, asynchronously: a fresh run.
TEST_F(ScreenButtonTest, RestartButtonsStartTheLevelAfresh) {
  for (const char* button : {"PausePanel/RestartButton", "GameOverPanel/RestartLevelButton"}) {
    SCOPED_TRACE(button);
    Load("ChallengeMode");
    // The scene has the same name before and after a restart, so active() cannot tell the two runs
    // apart. The 7 can: it stays while the old level lives and reads 0 once a fresh one has taken
    // over.
    ChallengeMode::Instance().enemiesDead = 7;
    // Each button is clicked in the state that shows its panel: a path starting with "Pause" needs
    // Pause, the other needs GameOver.
    level().ChangeState(std::string(button).starts_with("Pause") ? LevelStates::Pause
                                                                 : LevelStates::GameOver);
    Click(button);
    Tick();
    EXPECT_EQ(ChallengeMode::Instance().enemiesDead, 7) << "not at once";
    Tick(3);
    EXPECT_EQ(active(), "ChallengeMode");
    EXPECT_EQ(ChallengeMode::Instance().enemiesDead, 0);
    EXPECT_EQ(level().currentState, LevelStates::GamePlay);
  }
}

struct NextStageCase {
  const char* name;
  int won;
  const char* next;
};

class NextStageTest : public ScreenButtonTest, public testing::WithParamInterface<NextStageCase> {};

// The stored stage and the loaded scene start at the same number, and the button must open the
// stage stored after the win. With won = 3, scene "3" is loaded, the stage moves to 4 and "4"
// opens; with won = 4 it goes round to "1".
TEST_P(NextStageTest, OpensTheStageTheWinAdvancedTo) {
  world().Get<engine::Preferences>().SetInt(GameData::KEY_CURRENT_STAGE, GetParam().won);
  // The temporary string lives until the end of this statement, so the pointer stays valid
  // throughout Load.
  Load(std::to_string(GetParam().won).c_str());
  level().ChangeState(LevelStates::GamePlay);
  level().ChangeState(LevelStates::GameWin);
  // No boss dies in this test, so the stage is moved on by hand, and before the click that reads
  // it.
  level().SetCurrentLevelComplete();
  Click("GameWinPanel/NextStageButton");
  Tick();
  EXPECT_EQ(active(), std::to_string(GetParam().won)) << "asynchronously";
  Tick(3);
  EXPECT_EQ(active(), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Screens, NextStageTest,
                         testing::Values(NextStageCase{"One", 1, "2"}, NextStageCase{"Three", 3, "4"},
                                         NextStageCase{"Four", 4, "1"}),
                         CaseName());

TEST_F(ScreenButtonTest, TheWinScreensMainMenuLoadsAsynchronously) {
  Load("1");
  level().ChangeState(LevelStates::GameWin);
  // The pause and game over screens have a button of the same name, so the panel is part of the
  // path. Theirs load within one frame; this one must not.
  Click("GameWinPanel/MainMenuButton");
  Tick();
  EXPECT_EQ(active(), "1");
  Tick(3);
  EXPECT_EQ(active(), "MainMenu");
}

TEST_F(ScreenButtonTest, ADeathAfterTheWinSwapsTheWinScreenForTheGameOverScreen) {
  Load("1");
  level().ChangeState(LevelStates::GameWin);
  Tick();  // the player is created once the play objects show
  // The death has to be taken although the level is already won, and the screens must have swapped
  // by the time Deal returns.
  world().FindFirst<KX_CharacterHealth>()->Deal(10000);
  EXPECT_FALSE(Find(world(), "GameWinPanel").activeSelf());
  EXPECT_TRUE(Find(world(), "GameOverPanel").activeSelf());
}

TEST_F(ScreenButtonTest, TheWeaponImageShowsThePictureAnnounced) {
  Load("ChallengeMode");
  const auto green = engine::Picture::PlainColour(engine::Color{0, 1, 0, 1});
  // Called by hand on the first PlayerEvents found; the image must hold the picture as soon as the
  // call returns.
  world().FindFirst<PlayerEvents>()->OnWeaponChange(green);
  EXPECT_EQ(Find(world(), "WeaponImage").GetComponent<engine::Image>()->picture, green);
}

}  // namespace
