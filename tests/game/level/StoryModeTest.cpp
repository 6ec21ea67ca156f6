/*
 * Drives a story stage built in code, without a shipped scene, and checks its course from the
 * robot spawns over the tower's fall and the boss to the win. The fixture's members create the
 * objects and its constructor then links them into StoryMode; the stage starts only in the first
 * frame, so a test can still change the story's fields before it. Tests move game time on with
 * RunUntil, deal damage or call the timeline's trigger by hand, then read the living enemies, the
 * story's counts and the level's state. StoryWitness records what was published along the way.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/BoxCollider.hpp"
#include "engine/platform/Preferences.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/level/BotExplode.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/ThisGame/level/TimelineEvents.hpp"
#include "game/ThisGame/level/TowerHealth.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/level/LevelTestKit.hpp"

namespace {

using leveltest::LivingEnemies;
using leveltest::Template;

// Hears the boss's creation and what the stored stage was when the win was published.
class StoryWitness : public engine::Behaviour {
 public:
  std::vector<std::string> bosses;
  std::vector<int> stageAtWin;
  static void Describe(engine::TypeBuilder<StoryWitness, engine::Behaviour>&) {}

 private:
  void BossCreated(engine::SceneObject& boss) { bosses.push_back(boss.name()); }
  void StateChanged(LevelStates state) {
    if (state == LevelStates::GameWin)
      stageAtWin.push_back(LevelManager::Instance().gameData->CurrentStage());
  }
  // The subscriptions are declared after the vectors they fill: members are destroyed in reverse
  // order, so no handler can run on a vector that is already gone.
  engine::Subscription boss_{*this, StoryMode::OnBossCreated, &StoryWitness::BossCreated};
  engine::Subscription state_{*this, LevelManager::OnLevelStateChange, &StoryWitness::StateChanged};
};

// A story stage built in code: the level with its story mode, spawn points, the tower, the player
// standing under a spawner, and the cutscene relay.
class StoryModeTest : public GameTest {
 protected:
  // Member initialisers run in the order of declaration, so an object must stand above those that
  // use it: levelObject before its components, spawner before the player placed below it.
  engine::SceneObject& levelObject = world().CreateObject("Level");
  LevelManager& level = levelObject.AddComponent<LevelManager>();
  StoryMode& story = levelObject.AddComponent<StoryMode>();
  TimelineEvents& timeline = world().CreateObject("Timeline").AddComponent<TimelineEvents>();
  StoryWitness& witness = world().CreateObject("Witness").AddComponent<StoryWitness>();
  engine::SceneObject& spawner = world().CreateObject("PlayerSpawn");
  engine::SceneObject& player = Template(world(), "Templates/Characters/Rex")
                                    .Instantiate({0, 0, -5}, engine::kIdentity, &spawner.transform());
  TowerHealth& tower = *Template(world(), "Templates/Tower").Instantiate().GetComponent<TowerHealth>();
  engine::SceneObject& ground = world().CreateObject("Ground");

  StoryModeTest() {
    story.player = engine::Ref<engine::Transform>(player.transform());
    story.enemies = {Template(world(), "Templates/Robot")};
    story.boss = Template(world(), "Templates/Boss");
    story.bossSpawnPosition = engine::Ref<engine::Transform>(SpawnPoint("BossSpawn", {0, 0, 20}));
    story.spawnPositions = {engine::Ref<engine::Transform>(SpawnPoint("SpawnA", {10, 0, 10}))};
    ground.SetTag("Envoirnment");
    // With its centre 0.5 down, the box of height 1 has its top face at y = 0, the height the
    // characters stand at.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().size = {100, 1, 100};
  }

  engine::Transform& SpawnPoint(const char* name, glm::vec3 position) {
    engine::SceneObject& point = world().CreateObject(name);
    point.transform().SetPosition(position);
    return point.transform();
  }

  // Runs whole frames until `seconds` of game time have passed since the stage started, in the start
  // pass of the first frame (whose own time is already counted then).
  void RunUntil(double seconds) {
    // `seconds` counts from the stage's start, not from the call: RunUntil(6.0) after
    // RunUntil(5.9) runs only the last tenth. The added kFrame makes up for the first frame, whose
    // time has passed before the stage starts, and the tolerance keeps a rounding error from
    // running one frame too many.
    while (world().time().time() + engine::Time::kTolerance < seconds + kFrame)
      Tick();
  }

  size_t living() { return LivingEnemies(world()).size(); }
  void FellTower() { tower.Deal(tower.MaxHealth); }
  void EndBossCutscene() { timeline.Trigger_OnBossTimelineEnd(); }
};

TEST_F(StoryModeTest, OneRobotEveryThreeSecondsOfGameTimeUpToTheLimit) {
  RunUntil(3.0);
  ASSERT_EQ(living(), 1u);
  EXPECT_EQ(LivingEnemies(world())[0]->transform().position(), glm::vec3(10, 0, 10)) << "at the spawn point";
  std::vector<size_t> alive;
  for (double at : {5.9, 6.0, 9.0, 12.0, 15.0}) {
    RunUntil(at);
    alive.push_back(living());
  }
  // The second robot is still missing at 5.9 and there at 6.0; the third comes at 9.0 and fills
  // the limit of three, so 12.0 and 15.0 add none.
  EXPECT_EQ(alive, (std::vector<size_t>{1, 2, 3, 3, 3}));
  EXPECT_EQ(story.enemiesInScene, 3);
}

TEST_F(StoryModeTest, APauseHoldsTheNextSpawnForItsLength) {
  RunUntil(1.0);
  // The pause begins with two seconds left to the first spawn; its four real seconds would bring a
  // robot if they counted.
  level.ChangeState(LevelStates::Pause);
  world().RunFor(4.0f, kFrame);  // real time; the game time stands
  EXPECT_EQ(living(), 0u);
  level.ChangeState(LevelStates::GamePlay);
  RunUntil(2.9);
  EXPECT_EQ(living(), 0u);
  RunUntil(3.0);
  EXPECT_EQ(living(), 1u) << "three seconds of game time after the start, however long the pause";
}

TEST_F(StoryModeTest, EverySpawnPointAndTemplateIsDrawnTheLastOnesToo) {
  story.enemies.push_back(Template(world(), "Templates/RobotHeavy"));
  story.spawnPositions.push_back(engine::Ref<engine::Transform>(SpawnPoint("SpawnB", {-10, 0, 10})));
  std::set<std::string> templates;
  std::set<float> places;
  // One robot comes each round. If the draws are even, one of the two templates would be missed in
  // all twenty rounds about once in 500,000 runs, and the same goes for the places.
  for (int round = 1; round <= 20; ++round) {
    RunUntil(3.0 * round);
    for (shooter::CharacterHealth* robot : LivingEnemies(world())) {
      templates.insert(robot->sceneObject().name());
      places.insert(robot->transform().position().x);
      robot->Deal(10000.0f);
    }
  }
  EXPECT_EQ(templates, (std::set<std::string>{"Robot", "RobotHeavy"}));
  EXPECT_EQ(places, (std::set<float>{-10.0f, 10.0f}));
}

// A gentler first wave: the first spawns take firstEnemies in order, the later ones draw from enemies.
TEST_F(StoryModeTest, TheFirstSpawnsAreTheFirstWavesInOrderAndTheRestTheUsualOnes) {
  story.firstEnemies = {Template(world(), "Templates/RobotRookie"),
                        Template(world(), "Templates/RobotHeavy")};
  std::vector<std::string> spawned;
  for (int round = 1; round <= 4; ++round) {
    RunUntil(3.0 * round);
    for (shooter::CharacterHealth* robot : LivingEnemies(world())) {
      spawned.push_back(robot->sceneObject().name());
      robot->Deal(10000.0f);
    }
  }
  EXPECT_EQ(spawned, (std::vector<std::string>{"RobotRookie", "RobotHeavy", "Robot", "Robot"}));
  EXPECT_EQ(story.enemiesSpawned, 4);
}

TEST_F(StoryModeTest, EveryDeathCountsSoAHandPlacedEnemyLetsMoreRobotsIn) {
  Template(world(), "Templates/Robot")
      .Instantiate({0, 0, 30}, engine::kIdentity)
      .GetComponent<shooter::CharacterHealth>()
      ->Deal(1000);
  EXPECT_EQ(story.enemiesDead, 1);
  EXPECT_EQ(story.enemiesInScene, -1);
  // From -1 the spawns at 3, 6, 9 and 12 seconds bring the count to 0, 1, 2 and 3, so four robots
  // live before the limit is reached.
  RunUntil(12.0);
  EXPECT_EQ(living(), 4u) << "spawning goes on until the count is back at the limit";
}

// The counts are fields content sets too: at the ends of their range they stay there.
TEST_F(StoryModeTest, CountsFromContentAtTheirLimitsDoNotWrapRound) {
  // One more death would take one count above the largest int and the other below the smallest,
  // and signed overflow is undefined in C++.
  story.enemiesDead = 2147483647;
  story.enemiesInScene = -2147483648;
  Tick();
  Template(world(), "Templates/Robot").Instantiate().GetComponent<shooter::CharacterHealth>()->Deal(100000);
  Tick();
  EXPECT_EQ(story.enemiesDead, 2147483647);
  EXPECT_EQ(story.enemiesInScene, -2147483648);
}

TEST_F(StoryModeTest, TheTowersFallStopsTheRobotsDetachesThePlayerAndPlaysTheBossCutscene) {
  RunUntil(3.0);
  ASSERT_EQ(living(), 1u);
  tower.Deal(tower.MaxHealth - 1);
  EXPECT_FALSE(story.isTowerDestroyed);
  const glm::vec3 standing = player.transform().position();  // settled on the ground
  FellTower();                                               // leaves it exactly at 0
  EXPECT_TRUE(story.isTowerDestroyed);
  EXPECT_EQ(level.currentState, LevelStates::BossCutScene);
  EXPECT_EQ(player.transform().parent(), nullptr);
  EXPECT_EQ(player.transform().position(), standing) << "the player keeps its place";
  EXPECT_LT(glm::distance(standing, glm::vec3(0, 0, -5)), 1e-4f);

  EndBossCutscene();
  EXPECT_EQ(level.currentState, LevelStates::GamePlay);
  EXPECT_FALSE(story.canSpawnEnemy);
  RunUntil(30.0);
  EXPECT_EQ(living(), 2u) << "the robot left and the boss; no new robot";
}

TEST_F(StoryModeTest, TheBossComesOnceAfterTheBossCutsceneOnly) {
  Tick();
  // Resuming enters GamePlay just as the end of the cutscene does, so the state alone must not
  // bring the boss.
  level.ChangeState(LevelStates::Pause);
  level.ChangeState(LevelStates::GamePlay);
  EXPECT_TRUE(witness.bosses.empty()) << "resuming from a pause brings no boss";

  FellTower();
  EXPECT_TRUE(witness.bosses.empty()) << "not before the cutscene has ended";
  EndBossCutscene();
  ASSERT_EQ(witness.bosses, std::vector<std::string>{"Boss"});
  ASSERT_TRUE(story.bossHealth);
  EXPECT_EQ(story.bossHealth->transform().position(), glm::vec3(0, 0, 20));

  level.ChangeState(LevelStates::Pause);
  level.ChangeState(LevelStates::GamePlay);
  tower.Deal(100);
  EXPECT_EQ(witness.bosses.size(), 1u) << "no second boss: not on resume, not on another hit of the tower";
  EXPECT_EQ(level.currentState, LevelStates::GamePlay);
}

TEST_F(StoryModeTest, TheBossesDeathWinsAndAdvancesTheStageAfterTheWinIsPublished) {
  // Stage 4 is the case that wraps: winning it moves the stored stage to 1, not 5.
  world().Get<engine::Preferences>().SetInt(GameData::KEY_CURRENT_STAGE, 4);
  Tick();
  FellTower();
  EndBossCutscene();
  // No frame runs between this blow and the checks below: the win, the stage's advance, the
  // analytics line and the death count all happen inside Deal.
  story.bossHealth->Deal(10000);
  EXPECT_EQ(level.currentState, LevelStates::GameWin);
  EXPECT_EQ(witness.stageAtWin, std::vector<int>{4}) << "the win is published before the stage moves on";
  EXPECT_EQ(level.gameData->CurrentStage(), 1);
  EXPECT_EQ(analytics().lines().back(), "progression Complete Stage no. 4");
  EXPECT_EQ(story.enemiesDead, 1) << "the boss counts as an enemy death too";

  story.bossHealth->Deal(10000);
  EXPECT_EQ(level.gameData->CurrentStage(), 1) << "a dead boss wins once";
}

TEST_F(StoryModeTest, ATowerFallingAfterTheEndOfTheLevelKeepsThatEnd) {
  for (LevelStates end : {LevelStates::GameOver, LevelStates::GameWin}) {
    SCOPED_TRACE(engine::NameOf(end));
    // The second round needs a standing tower again after the first has felled it, so its health
    // and its isDead flag are both put back.
    tower.Revive(tower.MaxHealth);
    tower.isDead = false;
    level.ChangeState(end);
    FellTower();
    EXPECT_EQ(level.currentState, end);
    EXPECT_TRUE(story.isTowerDestroyed);
    EXPECT_FALSE(story.canSpawnEnemy);
    EXPECT_EQ(player.transform().parent(), nullptr);
  }
}

TEST_F(StoryModeTest, ExplodingBotsShowTheirExplosionAndDieCounted) {
  RunUntil(6.0);
  ASSERT_EQ(living(), 2u);
  // The references are taken before the bots die and checked after, so each explosion has to
  // outlast the death of its bot.
  std::vector<engine::Ref<engine::SceneObject>> explosions;
  for (BotExplode* bot : world().FindAll<BotExplode>())
    explosions.push_back(bot->explosion);
  story.Trigger_ExplodeBots();
  EXPECT_EQ(living(), 0u);
  EXPECT_EQ(story.enemiesDead, 2);
  for (const auto& explosion : explosions) {
    ASSERT_TRUE(explosion);
    EXPECT_TRUE(explosion->activeSelf());
  }
}

}  // namespace
