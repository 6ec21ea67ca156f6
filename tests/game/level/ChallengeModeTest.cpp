/*
 * Plays challenge mode on small scenes and templates that the tests write as JSON themselves.
 * SetUp writes the shared content, Load opens a scene, and the tests run the world for set
 * stretches of game time before counting ships, living robots and points. The checks are built
 * round one timetable: a ship comes every 6 s, is over the arena from 1 s to 3 s of its flight and
 * is gone at 4 s. A change to those times in the written content shifts the waits in nearly every
 * test. The crash cases at the end reuse the same arena with the ground's tag changed.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animation.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/level/ChallengeMode.hpp"
#include "game/ThisGame/level/EnemySpaceShip.hpp"
#include "game/ThisGame/level/SpaceShipHealth.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/level/LevelTestKit.hpp"
#include "support/CaseName.hpp"

namespace {

using leveltest::KillAll;
using leveltest::LivingEnemies;
using leveltest::Roots;
using leveltest::Template;

// A small arena: ships over it from 1 s to 3 s of their flight and gone at 4 s, a ship whose drops
// all fall before it reaches the arena, robots, the player and the score label.
class ChallengeModeTest : public GameContentTest {
 protected:
  void SetUp() override {
    // Swarm and Full are listed already although their scene files are written later, by the test
    // that loads them. A scene under another name gets its own build.json, as in the first wave
    // test.
    Write("build.json", R"({"scenes": ["Arena", "EarlyArena", "MainMenu", "Swarm", "Full"]})");
    Write("Scenes/MainMenu.json", R"({"objects": []})");
    Write("Resources/GameData.json", R"({"type": "GameData"})");
    Write("Resources/Templates/Bot.json", R"({"objects": [{"name": "Bot", "components": [
      {"type": "CharacterHealth", "fields": {"MaxHealth": 10}}, {"type": "EnemyEvents"}]}]})");
    Write("Resources/Templates/Boom.json", R"({"objects": [{"name": "Boom"}]})");
    Write("Resources/Templates/Smoke.json", R"({"objects": [{"name": "Smoke"}]})");
    Write("Resources/Templates/Player.json", R"({"objects": [{"name": "Player",
      "components": [{"type": "PlayerEvents"}, {"type": "KX_CharacterHealth", "fields": {"MaxHealth": 10}}]}]})");
    // The two drop windows are placed against the arena span of 1 s to 3 s: 1.5 to 2.5 lies wholly
    // inside it, 0.2 to 0.8 wholly before it.
    WriteShip("Ship", 1.5f, 2.5f);
    WriteShip("EarlyShip", 0.2f, 0.8f);
    WriteArena("Arena", "Templates/Ship");
    WriteArena("EarlyArena", "Templates/EarlyShip");
  }

  // Start and stop are seconds of the ship's flight, spliced between raw string pieces. The id
  // "ship" lets the animation's events call back into the components of the same object. The
  // "drop" child hangs one unit below the ship, so robots start near y = 4 while the ship flies at
  // y = 5.
  void WriteShip(const std::string& name, float start, float stop) {
    Write("Resources/Templates/" + name + ".json", R"({"objects": [{"id": "ship", "name": "Ship",
      "transform": {"position": [-10, 5, 0]},
      "components": [
        {"type": "EnemySpaceShip", "fields": {"startDropTime": )" +
                                                       std::to_string(start) + R"(, "stopDropTime": )" +
                                                       std::to_string(stop) + R"(,
          "bots": ["Templates/Bot"], "spawnPosition": "drop"}},
        {"type": "SpaceShipHealth", "fields": {"MaxHealth": 20, "airDestruction": "Templates/Smoke",
          "groundDestruction": "Templates/Boom"}},
        {"type": "BoxCollider", "fields": {"size": [2, 1, 2]}},
        {"type": "Animation", "fields": {
          "keys": [{"time": 0, "position": [-10, 5, 0]}, {"time": 4, "position": [10, 5, 0]}],
          "events": [
            {"time": 1, "calls": [{"object": "ship", "component": "EnemySpaceShip", "call": "OnEnteringArena"}]},
            {"time": 3, "calls": [{"object": "ship", "component": "EnemySpaceShip", "call": "OnExitingArena"}]},
            {"time": 4, "calls": [{"object": "ship", "component": "EnemySpaceShip", "call": "DestroyShip"}]}]}}],
      "children": [{"id": "drop", "name": "Drop", "transform": {"position": [0, -1, 0]}}]}]})");
  }

  // `counts` adds fields of the challenge mode ("maxEnemiesAtATime": 5, ...).
  void WriteArena(const std::string& name, const std::string& ship, const std::string& counts = "") {
    // The extra fields bring their own leading comma only when there are some, which keeps the
    // JSON valid in both cases. The ground box is one unit high and sits half a unit down, so its
    // top is at y = 0.
    Write("Scenes/" + name + ".json", R"({"objects": [
      {"id": "score", "name": "Score", "components": [{"type": "Text"}, {"type": "ScoreText"}]},
      {"id": "level", "name": "Level", "components": [{"type": "LevelManager"},
        {"type": "ChallengeMode", "fields": {"spaceShip": ")" +
                                          ship + R"(", "shipSpawnInterval": 6)" +
                                          (counts.empty() ? "" : ", " + counts) +
                                          R"(}}]},
      {"name": "Ground", "tag": "Envoirnment", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
      {"id": "player", "template": "Templates/Player"}]})");
  }

  // ASSERT_NE returns from the enclosing function, so it needs a void one, and a failure here
  // leaves only this helper.
  void Load(const char* scene) { ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(scene), nullptr); }
  ChallengeMode& challenge() { return ChallengeMode::Instance(); }
  size_t ships() { return Roots(world(), "Ship").size(); }
  size_t living() { return LivingEnemies(world()).size(); }
  // Relies on the score object holding the only Text in the arenas written above.
  std::string score() { return world().FindFirst<engine::Text>()->text(); }
  // The damage is far above the player's 10 health, so one call is enough.
  void KillPlayer() { world().FindFirst<KX_CharacterHealth>()->Deal(1000); }
};

TEST_F(ChallengeModeTest, TheFirstShipComesAtOnceAndDropsThreeWhileOverTheArena) {
  Load("Arena");
  Tick();
  EXPECT_EQ(ships(), 1u);
  // Stops at about 1.4 s, just short of the drop window that opens at 1.5 s.
  world().RunFor(1.4f);
  EXPECT_EQ(living(), 0u);
  // Now at about 2.6 s, just past the window's end at 2.5 s, so the whole drop is out. The arena
  // sets no count of its own, so three is what the mode's defaults give.
  world().RunFor(1.2f);
  EXPECT_EQ(living(), 3u);
  EXPECT_EQ(challenge().enemiesInScene, 3);
  for (shooter::CharacterHealth* bot : LivingEnemies(world()))
    EXPECT_LT(bot->transform().position().y, 4.5f) << "dropped below the ship";
  // Brings the flight to about 4.1 s, past the DestroyShip event at 4 s.
  world().RunFor(1.5f);
  EXPECT_EQ(ships(), 0u) << "the flight's end removes the ship";
}

TEST_F(ChallengeModeTest, NoShipComesWhileEnoughRobotsAreAliveAndTheNextOneTopsUp) {
  Load("Arena");
  // At 5 s the first ship has left and the second is not yet due, so the three robots are all its
  // work.
  world().RunFor(5.0f);
  ASSERT_EQ(living(), 3u);
  world().RunFor(1.5f);  // past the second ship's turn at 6 s
  EXPECT_EQ(ships(), 0u) << "three alive: no ship at all, not an empty one";

  LivingEnemies(world())[0]->Deal(100);
  // Runs from 6.5 s to 15 s. The ship due at 12 s drops between 13.5 s and 14.5 s, and with two
  // robots alive it adds just one to bring them back to three.
  world().RunFor(8.5f);  // the third ship's turn at 12 s, and its drop
  EXPECT_EQ(living(), 3u);
  EXPECT_EQ(challenge().enemiesDead, 1);
}

// A gentler first wave: the first ship created is firstSpaceShip, every later one spaceShip.
TEST_F(ChallengeModeTest, TheFirstShipIsTheFirstWavesWhenSetAndTheRestTheUsualOne) {
  WriteArena("FirstWave", "Templates/Ship", R"("firstSpaceShip": "Templates/EarlyShip")");
  // Replaces the list from SetUp, which does not name this scene.
  Write("build.json", R"({"scenes": ["FirstWave", "MainMenu"]})");
  Load("FirstWave");
  Tick();
  // Long enough for the usual ship to have dropped too, so an empty arena shows that the other
  // template was used.
  world().RunFor(2.6f);
  EXPECT_EQ(living(), 0u) << "the first ship dropped before the arena, as the early ship does";
  world().RunFor(4.0f);  // the second ship's turn at 6 s
  // Reaches about 9.2 s. The ship that came at 6 s drops between 7.5 s and 8.5 s.
  world().RunFor(2.6f);
  EXPECT_EQ(living(), 3u) << "the usual ship after it";
}

TEST_F(ChallengeModeTest, DropsBeforeTheShipReachesTheArenaAreLost) {
  Load("EarlyArena");
  world().RunFor(5.0f);
  EXPECT_EQ(living(), 0u);
  EXPECT_EQ(challenge().enemiesInScene, 0);
  // At 7 s the second ship is 1 s into its flight and its window, 6.2 s to 6.8 s, has already
  // closed.
  world().RunFor(2.0f);
  EXPECT_EQ(ships(), 1u) << "the next ship came at 6 s and drops nothing either";
  EXPECT_EQ(living(), 0u);
}

TEST_F(ChallengeModeTest, ThePauseHoldsShipsAndDrops) {
  Load("Arena");
  Tick();
  LevelManager::Instance().ChangeState(LevelStates::Pause);
  // Longer than both the 4 s flight and the 6 s interval, so a clock still running would remove
  // this ship and send another.
  world().RunFor(10.0f);
  EXPECT_EQ(living(), 0u);
  EXPECT_EQ(ships(), 1u);
  LevelManager::Instance().ChangeState(LevelStates::GamePlay);
  // The same 2.6 s as without a pause is enough, because the flight goes on from where it stood.
  world().RunFor(2.6f);
  EXPECT_EQ(living(), 3u);
}

TEST_F(ChallengeModeTest, ScoreIsShownAndSubmittedOnceWhenThePlayerDies) {
  // Added before the arena loads, so it is in place to record the submission made at the player's
  // death.
  auto& backend = world().CreateObject("Backend").AddComponent<leveltest::RecordingPlayFab>();
  Load("Arena");
  Tick();
  EXPECT_EQ(score(), "0");
  world().RunFor(2.6f);
  ASSERT_EQ(KillAll(world()), 3u);
  EXPECT_EQ(score(), "3");

  KillPlayer();
  EXPECT_EQ(LevelManager::Instance().currentState, LevelStates::GameOver);
  EXPECT_EQ(backend.submitted, (std::vector<std::pair<int, std::string>>{{3, "highscore"}}));

  // From 2.6 s to 8.6 s: the ship due at 6 s has finished its drop at 8.5 s, giving three more
  // robots to kill and a score of 3 + 3 = 6.
  world().RunFor(6.0f);  // ships keep coming after the end
  EXPECT_EQ(KillAll(world()), 3u);
  EXPECT_EQ(score(), "6") << "deaths after the end still count on screen";
  EXPECT_EQ(backend.submitted.size(), 1u) << "but are not submitted again";
}

// The counts are fields content sets too: at the ends of their range they neither wrap round nor make
// a ship drop without end.
TEST_F(ChallengeModeTest, CountsFromContentAtTheirLimitsNeitherWrapNorDropWithoutEnd) {
  // Room for robots is the maximum less those present: 2147483647 - (-5) does not fit an int, so
  // the request stays at 2147483647. The ship then cuts it to 100, and the count ends at -5 + 100
  // = 95.
  WriteArena("Swarm", "Templates/Ship", R"("maxEnemiesAtATime": 2147483647, "enemiesInScene": -5)");
  Load("Swarm");
  world().RunFor(2.6f);
  EXPECT_EQ(living(), static_cast<size_t>(EnemySpaceShip::kMostBotsPerDrop));
  EXPECT_TRUE(log.Contains("EnemySpaceShip on Ship: cannot drop 2147483647 robots at once; it drops 100"));
  EXPECT_EQ(challenge().enemiesInScene, 95);

  // With the maximum no higher than the count there is no room, so no ship is due. One death would
  // push enemiesDead above the largest int and enemiesInScene below the smallest, and both must
  // stay where they are.
  WriteArena("Full", "Templates/Ship",
             R"("maxEnemiesAtATime": -2147483648, "enemiesInScene": -2147483648, "enemiesDead": 2147483647)");
  Load("Full");
  Tick();
  EXPECT_EQ(ships(), 0u);
  // No ship brings a robot here, so one is made straight from the template to have a death to
  // count.
  Template(world(), "Templates/Bot").Instantiate().GetComponent<shooter::CharacterHealth>()->Deal(100);
  Tick();
  EXPECT_EQ(challenge().enemiesDead, 2147483647);
  EXPECT_EQ(challenge().enemiesInScene, -2147483648);
  EXPECT_EQ(score(), "2147483647");
}

// groundTag is put on the arena's ground before the first frame; crashes tells whether a falling
// ship should blow up on it.
struct CrashCase {
  const char* name;
  const char* groundTag;
  bool crashes;
};

class ShipCrashTest : public ChallengeModeTest, public testing::WithParamInterface<CrashCase> {};

TEST_P(ShipCrashTest, AShotDownShipFallsAndCrashesOnlyOnTheLevelsGround) {
  Load("Arena");
  for (engine::SceneObject* ground : Roots(world(), "Ground"))
    ground->SetTag(GetParam().groundTag);
  Tick();
  SpaceShipHealth& ship = *world().FindFirst<SpaceShipHealth>();
  // Exactly the ship's MaxHealth, so reaching zero is enough to bring it down.
  ship.Deal(20);
  EXPECT_TRUE(ship.isDead);
  EXPECT_FALSE(ship.GetComponent<engine::Animation>()->enabled()) << "the flight stops where it is";
  // The template has no Rigidbody, so finding one shows that the death added it to make the ship
  // fall.
  ASSERT_NE(ship.GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_EQ(ship.GetComponent<engine::Rigidbody>()->mass, SpaceShipHealth::kFallingMass);
  // Child 0 is the drop point from the template; the smoke named by airDestruction is attached
  // after it.
  ASSERT_EQ(ship.transform().childCount(), 2u);
  EXPECT_EQ(ship.transform().GetChild(1).sceneObject().name(), "Smoke");

  world().RunFor(1.5f);  // a fall of about 4 m
  // A crash swaps the ship for a Boom at the root of the scene. On ground with another tag the
  // ship stays and nothing blows up.
  EXPECT_EQ(Roots(world(), "Boom").size(), GetParam().crashes ? 1u : 0u);
  EXPECT_EQ(ships(), GetParam().crashes ? 0u : 1u);
}

// The first tag is the one WriteArena gives the ground, spelled the same way; the two must change
// together.
INSTANTIATE_TEST_SUITE_P(Challenge, ShipCrashTest,
                         testing::Values(CrashCase{"OnTheGround", "Envoirnment", true},
                                         CrashCase{"OnSomethingElse", "Untagged", false}),
                         CaseName());

}  // namespace
