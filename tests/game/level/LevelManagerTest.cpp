/*
 * Checks the level's state machine: which changes it accepts, what each does to the time scale,
 * and what listeners hear. The fixture builds a bare level, with a listener already subscribed,
 * and tests add a manager, a player or story mode as they need them. Changes come both from direct
 * calls and from what causes them in play: the pause axis, the app going to the background, deaths
 * and the ends of cutscenes. The last cases follow the stage number through preferences and
 * analytics when a stage is completed.
 */
#include <gtest/gtest.h>

#include "engine/platform/AppLifecycle.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/level/PlayerEvents.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/ThisGame/level/TimelineEvents.hpp"
#include "kits/touch/ScriptedInput.hpp"
#include "support/CaseName.hpp"

namespace {

// Records every published state, and the previous state the level manager reported at that moment.
class StateListener : public engine::Behaviour {
 public:
  std::vector<LevelStates> published;
  std::vector<LevelStates> previousAtPublication;
  static void Describe(engine::TypeBuilder<StateListener, engine::Behaviour>&) {}

 private:
  // Asks for the previous state from inside the callback, which shows that it is already up to
  // date when listeners run.
  void Heard(LevelStates state) {
    published.push_back(state);
    previousAtPublication.push_back(LevelManager::Instance().PreviousState());
  }
  // Declared after the two lists, so it is destroyed before them and cannot deliver into a list
  // that is gone.
  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange, &StateListener::Heard};
};

class LevelManagerTest : public GameTest {
 protected:
  engine::SceneObject& level = world().CreateObject("Level");
  // Exists before AddManager is called, so not even the first published state is missed.
  StateListener& listener = world().CreateObject("Listener").AddComponent<StateListener>();

  // Call it before the first Tick: the opening state depends on hasCutscene and is published in
  // that frame.
  LevelManager& AddManager(bool hasCutscene = false, bool story = false) {
    // Fields are set before the first frame, as a scene file would.
    LevelManager& manager = level.AddComponent<LevelManager>();
    manager.hasCutscene = hasCutscene;
    if (story) level.AddComponent<StoryMode>();
    return manager;
  }

  shooter::CharacterHealth& AddPlayer() {
    engine::SceneObject& player = world().CreateObject("Player");
    auto& health = player.AddComponent<KX_CharacterHealth>();
    // Health is set along with the maximum, so the player can take damage before any frame has
    // run.
    health.MaxHealth = health.Health = 10.0f;
    player.AddComponent<PlayerEvents>();
    return health;
  }

  float timeScale() { return world().time().timeScale(); }
};

struct Transition {
  const char* name;
  LevelStates from;
  LevelStates to;
  bool accepted;
  // Gives test output the case's name in place of GoogleTest's default dump of the value's bytes.
  friend void PrintTo(const Transition& t, std::ostream* out) { *out << t.name; }
};

class TransitionTest : public LevelManagerTest, public testing::WithParamInterface<Transition> {};

TEST_P(TransitionTest, AcceptedChangesSetTheTimeScaleAndArePublished) {
  LevelManager& manager = AddManager();
  // Written straight into the fields, past ChangeState, and with no Tick, so the list of published
  // states is still empty when the change under test is made.
  manager.currentState = GetParam().from;
  manager.previousState = LevelStates::None;
  world().time().SetTimeScale(0.5f);  // a value no state sets, to see whether it is written

  manager.ChangeState(GetParam().to);

  if (GetParam().accepted) {
    EXPECT_EQ(manager.currentState, GetParam().to);
    EXPECT_EQ(manager.PreviousState(), GetParam().from);
    // Pause is the one target that stops time; every other accepted change sets the scale to 1,
    // even if it was something else before.
    EXPECT_EQ(timeScale(), GetParam().to == LevelStates::Pause ? 0.0f : 1.0f);
    EXPECT_EQ(listener.published, std::vector<LevelStates>{GetParam().to});
  } else {
    EXPECT_EQ(manager.currentState, GetParam().from);
    EXPECT_EQ(timeScale(), 0.5f);
    EXPECT_TRUE(listener.published.empty());
  }
}

// The refused changes are the repeat of the current state and the two between Pause and GameOver.
// Winning and dying do not exclude each other: either may follow the other.
INSTANTIATE_TEST_SUITE_P(
    LevelManager, TransitionTest,
    testing::Values(Transition{"SameStateAgain", LevelStates::GamePlay, LevelStates::GamePlay, false},
                    Transition{"DeathWhilePausedRefused", LevelStates::Pause, LevelStates::GameOver, false},
                    Transition{"PauseAfterDeathRefused", LevelStates::GameOver, LevelStates::Pause, false},
                    Transition{"Pause", LevelStates::GamePlay, LevelStates::Pause, true},
                    Transition{"Resume", LevelStates::Pause, LevelStates::GamePlay, true},
                    Transition{"IntroEnds", LevelStates::IntroCutScene, LevelStates::GamePlay, true},
                    Transition{"TowerFalls", LevelStates::GamePlay, LevelStates::BossCutScene, true},
                    Transition{"BossCutsceneEnds", LevelStates::BossCutScene, LevelStates::GamePlay, true},
                    Transition{"Win", LevelStates::GamePlay, LevelStates::GameWin, true},
                    Transition{"DeathAfterWin", LevelStates::GameWin, LevelStates::GameOver, true},
                    Transition{"WinAfterDeath", LevelStates::GameOver, LevelStates::GameWin, true},
                    Transition{"TowerFallsAfterDeath", LevelStates::GameOver, LevelStates::BossCutScene,
                               true}),
    CaseName());

TEST_F(LevelManagerTest, FirstChangeComesBeforeTheFirstFrameWithPreviousNone) {
  AddManager(/*hasCutscene=*/true);
  Tick();
  EXPECT_EQ(listener.published, std::vector<LevelStates>{LevelStates::IntroCutScene});
  EXPECT_EQ(listener.previousAtPublication, std::vector<LevelStates>{LevelStates::None});
}

TEST_F(LevelManagerTest, PauseAxisCountsOnlyDuringPlay) {
  LevelManager& manager = AddManager(/*hasCutscene=*/true);
  touch::ScriptedInput input(world());
  // The axis is held from here to the end of the test, so each later frame sees it pressed.
  input.SetAxis("Pause", 1.0f);
  Tick(3);
  EXPECT_EQ(manager.currentState, LevelStates::IntroCutScene) << "ignored in the cutscene";
  manager.ChangeState(LevelStates::GamePlay);
  // The axis was pressed long before play began, yet the first frame of play pauses: its being
  // held counts, not the moment of pressing.
  Tick();
  EXPECT_EQ(manager.currentState, LevelStates::Pause);
  EXPECT_EQ(timeScale(), 0.0f);
  // GameOver is refused from Pause, so the level has to pass through play. There is no Tick
  // between the two changes, because the held axis would pause the level again.
  manager.ChangeState(LevelStates::GamePlay);
  manager.ChangeState(LevelStates::GameOver);
  Tick(2);
  EXPECT_EQ(manager.currentState, LevelStates::GameOver) << "ignored after the end";
}

// A level in play comes back from the background behind its pause screen; one in a cutscene, or
// already paused or over, comes back as it was.
TEST_F(LevelManagerTest, TheBackgroundPausesALevelInPlayAndItComesBackPaused) {
  LevelManager& manager = AddManager(/*hasCutscene=*/true);
  Tick();
  engine::AppLifecycle& lifecycle = world().Get<engine::AppLifecycle>();
  for (const LevelStates state : {LevelStates::IntroCutScene, LevelStates::GamePlay, LevelStates::GameOver}) {
    // The second round ends paused, and a change from Pause to GameOver would be refused in the
    // third.
    manager.ChangeState(LevelStates::GamePlay);  // resumed from the last round's pause
    manager.ChangeState(state);
    lifecycle.EnterBackground();
    // Time stands still in the background whatever the state; only a level in play is still paused
    // on return.
    EXPECT_EQ(timeScale(), 0.0f);
    lifecycle.EnterForeground();
    const bool inPlay = state == LevelStates::GamePlay;
    EXPECT_EQ(manager.currentState, inPlay ? LevelStates::Pause : state) << engine::NameOf(state);
    EXPECT_EQ(timeScale(), inPlay ? 0.0f : 1.0f) << engine::NameOf(state);
  }
}

struct DeathCase {
  const char* name;
  bool story;
  // The lines expected after the death, without the one sent at start-up.
  std::vector<std::string> analytics;
  friend void PrintTo(const DeathCase& c, std::ostream* out) { *out << c.name; }
};

class DeathWhilePausedTest : public LevelManagerTest, public testing::WithParamInterface<DeathCase> {};

TEST_P(DeathWhilePausedTest, IsDroppedYetAStoryStageReportsTheFailure) {
  LevelManager& manager = AddManager(false, GetParam().story);
  shooter::CharacterHealth& player = AddPlayer();
  Tick();
  manager.ChangeState(LevelStates::Pause);
  player.Deal(100.0f);
  EXPECT_EQ(manager.currentState, LevelStates::Pause);
  std::vector<std::string> sent = analytics().lines();
  // Sent at start-up and unrelated to the death, so it is taken out before comparing.
  std::erase(sent, "initialize");
  EXPECT_EQ(sent, GetParam().analytics);
  // The refused death is not kept for later: resuming goes back to play, not to GameOver.
  manager.ChangeState(LevelStates::GamePlay);
  EXPECT_EQ(manager.currentState, LevelStates::GamePlay);
  EXPECT_EQ(timeScale(), 1.0f);
}

// Only with story mode present is the failure reported, and it is reported although the state
// change is refused.
INSTANTIATE_TEST_SUITE_P(LevelManager, DeathWhilePausedTest,
                         testing::Values(DeathCase{"StoryStage", true, {"progression Fail Stage no. 1"}},
                                         DeathCase{"ChallengeArena", false, {}}),
                         CaseName());

TEST_F(LevelManagerTest, PlayerDeathEndsTheLevel) {
  LevelManager& manager = AddManager(false, true);
  AddPlayer().Deal(100.0f);
  Tick();  // the death comes before the first frame: the state then goes on to play
  EXPECT_EQ(listener.published, (std::vector<LevelStates>{LevelStates::GameOver, LevelStates::GamePlay}));
  // The first player is already dead, so a second one supplies a death during play.
  AddPlayer().Deal(100.0f);
  EXPECT_EQ(manager.currentState, LevelStates::GameOver);
}

TEST_F(LevelManagerTest, EitherCutsceneEndReturnsToPlayEvenFromPause) {
  LevelManager& manager = AddManager(true);
  auto& timeline = world().CreateObject("Timeline").AddComponent<TimelineEvents>();
  Tick();
  timeline.Trigger_OnIntroTimelineEnd();
  EXPECT_EQ(manager.currentState, LevelStates::GamePlay);
  manager.ChangeState(LevelStates::Pause);
  // Play resumes straight from Pause, and the time scale must return to 1 with it.
  timeline.Trigger_OnBossTimelineEnd();
  EXPECT_EQ(manager.currentState, LevelStates::GamePlay);
  EXPECT_EQ(timeScale(), 1.0f);
}

struct StageCase {
  const char* name;
  // Empty means that nothing has been stored yet, as opposed to a stored 0.
  std::optional<int> stored;
  const char* reported;
  int next;
  friend void PrintTo(const StageCase& c, std::ostream* out) { *out << c.name; }
};

class StageCycleTest : public LevelManagerTest, public testing::WithParamInterface<StageCase> {};

TEST_P(StageCycleTest, CompletingAStageReportsItAndMovesOn) {
  auto& preferences = world().Get<engine::Preferences>();
  // Stored before the manager is added, so the manager meets the value from its very start.
  if (GetParam().stored) preferences.SetInt("CS_879877", *GetParam().stored);
  LevelManager& manager = AddManager();
  manager.SetCurrentLevelComplete();
  EXPECT_EQ(analytics().lines().back(), std::string("progression Complete ") + GetParam().reported);
  // The fallback -99 is no case's expected result, so a key that was never written fails the
  // check.
  EXPECT_EQ(preferences.GetInt("CS_879877", -99), GetParam().next);
  EXPECT_EQ(manager.gameData->CurrentStage(), GetParam().next);
}

// The report names the stage just completed, and a missing value counts as stage 1. From 4 upwards
// the next stage is 1, so both 4 and 9 give 1; anything lower goes up by one, so 3 gives 4 and -3
// gives -2.
INSTANTIATE_TEST_SUITE_P(LevelManager, StageCycleTest,
                         testing::Values(StageCase{"NothingStored", std::nullopt, "Stage no. 1", 2},
                                         StageCase{"One", 1, "Stage no. 1", 2},
                                         StageCase{"Two", 2, "Stage no. 2", 3},
                                         StageCase{"Three", 3, "Stage no. 3", 4},
                                         StageCase{"FourWrapsToOne", 4, "Stage no. 4", 1},
                                         StageCase{"AboveFourWrapsToOne", 9, "Stage no. 9", 1},
                                         StageCase{"ZeroAdvancesByOne", 0, "Stage no. 0", 1},
                                         StageCase{"NegativeAdvancesByOne", -3, "Stage no. -3", -2}),
                         CaseName());

}  // namespace
