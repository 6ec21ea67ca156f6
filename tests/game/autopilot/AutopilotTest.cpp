/*
 * Drives the autopilot frame by frame through loaded scenes and checks what it makes the game do,
 * from the menu button to the end of a lost challenge. A test loads a scene, lets half a second
 * pass, stages a situation, and then alternates the pilot's thinking with world ticks. Results are
 * read from the world, the recorded analytics lines, the log or the pilot's own report. The
 * finger-driven fixture repeats a fight with another way of input, and the last test plays the
 * backend's part itself.
 */
#include "game/ThisGame/autopilot/Autopilot.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/content/Scenes.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/level/ChallengeMode.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"
#include "game/level/LevelTestKit.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/EnemyBrain.hpp"
#include "kits/shooter/Gun.hpp"

namespace {

class AutopilotTest : public GameTest {
 protected:
  // ASSERT_NE returns from the function it stands in, so this helper has to return void.
  void Load(const char* scene) { ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(scene), nullptr); }
  // Frames, each after the autopilot's look at the one before.
  void Fly(float seconds) {
    // Seconds become whole frames at 60 a second with the fraction cut off: 0.5 gives 30 frames,
    // 0.1 gives 6.
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
      pilot.Think();
      Tick();
    }
  }
  // The tag picks the player out of all motors in the world. Without one the exception fails the
  // running test.
  shooter::CharacterMotor& Player() {
    for (shooter::CharacterMotor* motor : world().FindAll<shooter::CharacterMotor>()) {
      if (motor->sceneObject().CompareTag("Player")) return *motor;
    }
    throw std::runtime_error("no player");
  }
  // A robot that only stands there, `ahead` metres from the player at `angle` degrees off its facing.
  shooter::CharacterHealth& StandingRobot(float ahead, float angle, glm::vec3 offset = glm::vec3(0.0f)) {
    const engine::Transform& player = Player().transform();
    // Turning the facing about the up axis keeps the distance: 10 metres at 60 degrees is 5 ahead
    // and about 8.7 to the side of a player who faces level.
    const glm::vec3 way = engine::AngleAxis(angle, engine::kUp) * player.forward();
    engine::SceneObject& robot =
        leveltest::Template(world(), "Templates/Robot")
            .Instantiate(player.position() + way * ahead + offset, engine::kIdentity);
    // Only the brain is switched off; the health component stays in use, since the tests need the
    // robot to take damage and die.
    robot.GetComponent<shooter::EnemyBrain>()->SetEnabled(false);
    return *robot.GetComponent<shooter::CharacterHealth>();
  }

  Autopilot pilot{world(), 5};
};

TEST_F(AutopilotTest, LooksAtTheMenuForAMomentThenPressesTheChallengeButtonOnce) {
  Load("MainMenu");
  Fly(0.5f);
  EXPECT_TRUE(analytics().lines().empty()) << "not yet";
  Fly(3.0f);
  std::vector<std::string> design;
  for (const std::string& line : analytics().lines()) {
    if (line.starts_with("design ")) design.push_back(line);
  }
  // Comparing the whole list also catches a second press, which would add another line.
  EXPECT_EQ(design, std::vector<std::string>{"design Clicked_ChallengeMode"});
  EXPECT_EQ(world().Get<engine::Scenes>().activeSceneName(), "ChallengeMode");
}

TEST_F(AutopilotTest, TurnsOntoARobotOffToTheSideAndShootsItDown) {
  Load("ChallengeMode");
  Fly(0.5f);
  shooter::CharacterHealth& robot = StandingRobot(10.0f, 60.0f);
  Fly(5.0f);
  EXPECT_TRUE(robot.IsDead());
  // The kill must reach the mode's own count too, though the robot was placed by the test.
  EXPECT_EQ(world().FindFirst<ChallengeMode>()->enemiesDead, 1);
}

// As on a phone: the same fight with fingers on the on-screen controls, at their places.
class FingersAutopilotTest : public AutopilotTest {
 protected:
  // The base fixture has already built the pilot here, so the switch comes before its first look
  // at a frame.
  FingersAutopilotTest() { pilot.PlayWithFingers(); }
};

TEST_F(FingersAutopilotTest, TurnsOntoARobotOffToTheSideAndShootsItDownWithFingersAlone) {
  Load("ChallengeMode");
  Fly(0.5f);
  shooter::CharacterHealth& robot = StandingRobot(10.0f, 60.0f);
  Fly(5.0f);
  EXPECT_TRUE(robot.IsDead());
  EXPECT_EQ(world().FindFirst<ChallengeMode>()->enemiesDead, 1);
}

TEST_F(AutopilotTest, ThrowsAGrenadeWhereRobotsBunchUp) {
  Load("ChallengeMode");
  Fly(0.5f);
  const int grenades = Player().GrenadeCount;
  std::vector<shooter::CharacterHealth*> group;
  // The three stand within about 2.1 metres of one another, around a point 12 metres straight
  // ahead.
  for (const glm::vec3 offset : {glm::vec3(0, 0, 0), glm::vec3(1.2f, 0, 0.4f), glm::vec3(-0.8f, 0, 1.0f)})
    group.push_back(&StandingRobot(12.0f, 0.0f, offset));
  Fly(3.5f);
  EXPECT_EQ(pilot.report().grenadesThrown, 1);
  EXPECT_EQ(Player().GrenadeCount, grenades - 1);
  for (const shooter::CharacterHealth* robot : group)
    EXPECT_LT(robot->Health, robot->MaxHealth) << "the blast or the gun reached every robot of the group";
}

TEST_F(AutopilotTest, ReloadsAHalfEmptyGunWhileNothingIsInSight) {
  Load("ChallengeMode");
  Fly(0.5f);
  shooter::Gun& gun = *Player().ActiveGun();
  // One round under half: a clip of 30 would be left with 14.
  gun.LoadedBullets = gun.ClipSize / 2 - 1;
  Fly(0.1f);
  EXPECT_TRUE(gun.IsReloading());
  Fly(gun.ReloadDuration + 0.1f);
  EXPECT_EQ(gun.RoundsReady(), gun.ClipSize);
}

// After a lost challenge the autopilot reads the player's entry back until it holds the score; a
// backend that fails every read gets a warning for each, and the run still ends.
TEST_F(AutopilotTest, AReadBackTheBackendFailsIsAWarningEachTimeAndTheRunEndsAllTheSame) {
  PlayFabManager::Instance();
  Tick();
  // The login is answered before the level loads, so the challenge is played by a signed-in
  // player.
  backend().Succeed(static_cast<size_t>(backend().Last("LoginWithAndroidDeviceID")),
                    {{"SessionTicket", "ticket"}, {"PlayFabId", "ME"}});
  Tick();
  Load("ChallengeMode");
  Fly(0.5f);
  Player().GetComponent<shooter::CharacterHealth>()->Deal(100000.0f);
  // Cleared so that the comparison at the end counts only warnings logged from here on.
  log.Clear();
  size_t answered = 0;
  size_t reads = 0;
  // At most 900 frames, so a pilot that never finishes fails the check below and does not hang the
  // test.
  for (int frame = 0; frame < 60 * 15 && !pilot.finished(); ++frame) {
    pilot.Think();
    // The index moves over the recorded calls once, so no read is failed twice. Calls of other
    // names are passed over without a reply.
    for (; answered < backend().calls().size(); ++answered) {
      if (backend().calls()[answered].name != "GetLeaderboardAroundPlayer") continue;
      ++reads;
      backend().Fail(answered,
                     playfab::PlayFabError::Of("/Client/GetLeaderboardAroundPlayer",
                                               protocol::ErrorCode::ServiceUnavailable, 503, "Busy"));
    }
    Tick();
  }
  EXPECT_TRUE(pilot.finished());
  EXPECT_FALSE(pilot.report().scoreSubmitted);
  EXPECT_GE(reads, 10u);
  EXPECT_EQ(log.texts(engine::Log::Level::Warning),
            std::vector<std::string>(
                reads, "GetLeaderboardAroundPlayer failed: Busy (ServiceUnavailable, HTTP 503)"));
}

}  // namespace
