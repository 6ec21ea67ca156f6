/*
 * Tests the link between the level state and the cutscenes in both directions. A controller shows
 * its sequence while the state matches its type, and a trigger placed on a sequence calls back
 * into the level to move the state on. The first tests build small scenes by hand or from JSON,
 * while the last one plays each shipped stage from its intro through the boss sequence. Its waits
 * are tied to the lengths of those sequences.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/HierarchyLoader.hpp"
#include "engine/content/Scenes.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/level/CutsceneController.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/ThisGame/level/TimelineEventTrigger.hpp"
#include "game/ThisGame/level/TowerHealth.hpp"
#include "game/level/LevelTestKit.hpp"

namespace {

using leveltest::LivingEnemies;

// None is left out, because it stands for the time before the first state change and is not a
// state the level is sent to.
constexpr LevelStates kAllStates[] = {LevelStates::IntroCutScene, LevelStates::GamePlay,
                                      LevelStates::BossCutScene,  LevelStates::Pause,
                                      LevelStates::GameOver,      LevelStates::GameWin};

TEST_F(GameTest, ACutscenePlaysExactlyInTheStateOfItsType) {
  LevelManager& level = world().CreateObject("Level").AddComponent<LevelManager>();
  // The controller switches its first child and not its own object, so the child is what the
  // lambda returns. The type is set right after the component is added, before a state change can
  // reach it.
  auto controller = [&](CutsceneType type) -> engine::SceneObject& {
    engine::SceneObject& holder = world().CreateObject(engine::NameOf(type));
    holder.AddComponent<CutsceneController>().cutsceneType = type;
    world().CreateObject("Sequence", &holder);
    return holder.child(0);
  };
  engine::SceneObject& intro = controller(CutsceneType::Intro);
  engine::SceneObject& boss = controller(CutsceneType::Boss);
  for (LevelStates state : kAllStates) {
    level.ChangeState(state);
    EXPECT_EQ(intro.activeSelf(), state == LevelStates::IntroCutScene) << engine::NameOf(state);
    EXPECT_EQ(boss.activeSelf(), state == LevelStates::BossCutScene) << engine::NameOf(state);
  }
}

class TimelineTriggerTest : public GameTest {
 protected:
  // The function argument is the JSON text of a call list and is spliced in as it stands. The
  // trigger starts inactive, so loading does not fire it and the test decides when it does. It is
  // the third root in the scene, hence index 2.
  engine::SceneObject& Load(const char* function) {
    const nlohmann::json scene = nlohmann::json::parse(std::string(R"({"objects": [
      {"id": "level", "name": "Level", "components": [{"type": "LevelManager"}]},
      {"id": "timeline", "name": "Timeline", "components": [{"type": "TimelineEvents"}]},
      {"id": "trigger", "name": "Trigger", "active": false,
       "components": [{"type": "TimelineEventTrigger", "fields": {"Function": )") +
                                                       function + "}}]}]}");
    auto roots = engine::HierarchyLoader(world(), "trigger.json").BuildScene(scene, world().activeScene());
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
    return *roots.at(2);
  }
};

TEST_F(TimelineTriggerTest, EachActivationRunsTheListEvenOutsideACutscene) {
  engine::SceneObject& trigger = Load(
      R"([{"object": "timeline", "component": "TimelineEvents", "call": "Trigger_OnIntroTimelineEnd"}])");
  leveltest::StateLog& states = world().CreateObject("States").AddComponent<leveltest::StateLog>();
  LevelManager& level = LevelManager::Instance();
  level.ChangeState(LevelStates::Pause);
  // With the time scale at zero, the calls that follow can't depend on game time passing.
  ASSERT_EQ(world().time().timeScale(), 0.0f);

  trigger.SetActive(true);
  EXPECT_EQ(level.currentState, LevelStates::GamePlay);
  EXPECT_EQ(world().time().timeScale(), 1.0f);

  level.ChangeState(LevelStates::BossCutScene);
  // The list runs on the change from inactive to active, so the trigger has to be switched off
  // before it can fire a second time.
  trigger.SetActive(false);
  trigger.SetActive(true);
  EXPECT_EQ(states.states, (std::vector<LevelStates>{LevelStates::Pause, LevelStates::GamePlay,
                                                     LevelStates::BossCutScene, LevelStates::GamePlay}));
}

TEST_F(TimelineTriggerTest, AnEmptyListDoesNothing) {
  engine::SceneObject& trigger = Load("[]");
  // A trigger that ran the intro's end call would move this state to GamePlay, so an unchanged
  // state shows that nothing was called.
  LevelManager::Instance().ChangeState(LevelStates::IntroCutScene);
  trigger.SetActive(true);
  EXPECT_EQ(LevelManager::Instance().currentState, LevelStates::IntroCutScene);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

// The shipped stages' sequences: the intro hands over to play, the boss sequence blows up the robots
// left and hands over to the boss fight.
class ShippedCutsceneTest : public GameTest, public testing::WithParamInterface<const char*> {
 protected:
  // Looks at the first child of each controller, the same object the controller switches. It
  // throws when the name is missing, so a renamed sequence stops the test with a clear message
  // instead of a null reference.
  engine::SceneObject& Sequence(const char* name) {
    for (CutsceneController* controller : world().FindAll<CutsceneController>()) {
      engine::SceneObject& sequence = controller->sceneObject().child(0);
      if (sequence.name() == name) return sequence;
    }
    throw std::runtime_error(std::string("no sequence ") + name);
  }
};

TEST_P(ShippedCutsceneTest, TheIntroAndTheBossSequenceHandBackToPlay) {
  ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(GetParam()), nullptr);
  Tick();
  LevelManager& level = LevelManager::Instance();
  StoryMode& story = StoryMode::Instance();
  EXPECT_EQ(level.currentState, LevelStates::IntroCutScene);
  EXPECT_TRUE(Sequence("IntroSequence").activeSelf());
  EXPECT_FALSE(Sequence("BossSequence").activeSelf());
  // The two waits bracket the end of the intro: still running at 5.0 s and over by 5.6 s. A
  // shipped intro of another length needs other numbers here.
  world().RunFor(5.0f);
  EXPECT_EQ(level.currentState, LevelStates::IntroCutScene);
  world().RunFor(0.6f);
  EXPECT_EQ(level.currentState, LevelStates::GamePlay);
  EXPECT_FALSE(Sequence("IntroSequence").activeSelf());

  // Play has to go on long enough for robots to appear, or the check that the boss sequence clears
  // them would prove nothing.
  world().RunFor(6.0f);
  const size_t robots = LivingEnemies(world()).size();
  ASSERT_GT(robots, 0u);
  // The damage changes the state within this call, so the next two checks need no frame in
  // between.
  world().FindFirst<TowerHealth>()->Deal(10000);
  EXPECT_EQ(level.currentState, LevelStates::BossCutScene);
  EXPECT_TRUE(Sequence("BossSequence").activeSelf());
  world().RunFor(2.1f);
  EXPECT_TRUE(LivingEnemies(world()).empty()) << "the robots left blew up";
  // Robots blown up by the sequence count as deaths just like those killed in play.
  EXPECT_EQ(story.enemiesDead, static_cast<int>(robots));
  // Together with the 2.1 s above this makes 7.6 s, past the end of the boss sequence.
  world().RunFor(5.5f);
  EXPECT_EQ(level.currentState, LevelStates::GamePlay);
  EXPECT_FALSE(Sequence("BossSequence").activeSelf());
  ASSERT_TRUE(story.bossHealth);
  EXPECT_EQ(LivingEnemies(world()).size(), 1u) << "the boss alone";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedCutsceneTest, testing::Values("1", "2", "3", "4"));

}  // namespace
