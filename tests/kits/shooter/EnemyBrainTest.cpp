/*
 * Puts an armed robot with a brain against an unarmed player on a flat floor and checks how it
 * walks, aims, hides and gives up. The fixture builds both characters, then the gun, then the
 * brain. The tests change the scene, let simulated time run, and read the outcome from positions,
 * bullets and health.
 */
#include <gtest/gtest.h>

#include "kits/shooter/Cover.hpp"
#include "kits/shooter/EnemyBrain.hpp"
#include "kits/shooter/ShooterTestKit.hpp"
#include "kits/shooter/Util.hpp"

namespace {

using shooter::CharacterMotor;

class EnemyBrainTest : public shootertest::ShooterTest {
 protected:
  CharacterMotor& player = Character("Player", {0, 0, 0}, "Player");
  CharacterMotor& robot = Character("Robot", {0, 0, 30});
  shooter::Gun& gun = Arm(robot, 5.0f);
  shooter::EnemyBrain& brain = robot.sceneObject().AddComponent<shooter::EnemyBrain>();

  EnemyBrainTest() {
    // A hundred rounds at 0.2 s a shot last 20 s, longer than any test here runs, so no reload
    // disturbs the count of bullets fired.
    gun.ClipSize = 100;
    gun.LoadedBullets = 100;
    gun.Rate = 0.2f;
  }

  float distance() {
    return glm::length(shooter::Util::Flat(robot.transform().position() - player.transform().position()));
  }
};

TEST_F(EnemyBrainTest, GoesForThePlayerKeepsItsDistanceAndShootsWithImperfectAim) {
  EXPECT_TRUE(controller(robot).WaitForUpdateCall) << "the controller waits for the brain";
  world().RunFor(1.0f, kFrame);
  EXPECT_EQ(brain.target(), &health(player));
  EXPECT_LT(robot.transform().position().z, 29.0f) << "on its way";
  world().RunFor(6.0f, kFrame);
  EXPECT_NEAR(distance(), brain.PreferredDistance, 1.0f);
  EXPECT_TRUE(brain.seesTarget());
  const int fired = 100 - gun.LoadedBullets;
  const float taken = 100.0f - health(player).Health;
  EXPECT_GT(fired, 5);
  EXPECT_GT(taken, 0.0f) << "some shots hit";
  // A hit costs 5, so a total below fired * 5 means at least one miss.
  EXPECT_LT(taken, static_cast<float>(fired) * 5.0f) << "and some miss";
  EXPECT_NEAR(shooter::Util::HorizontalAngle(robot.transform().forward()), 180.0f, 2.0f)
      << "facing the player";
}

TEST_F(EnemyBrainTest, BacksOffWhenTooCloseAndStopsShootingAtTheDead) {
  robot.transform().SetPosition({0, 0, 2});
  world().RunFor(2.0f, kFrame);
  EXPECT_GT(distance(), brain.MinimumDistance);
  // Far beyond the player's 100 health. The bullets are counted after the death, so even one later
  // shot would show.
  health(player).Deal(1000);
  const int loaded = gun.LoadedBullets;
  world().RunFor(2.0f, kFrame);
  EXPECT_EQ(gun.LoadedBullets, loaded);
  EXPECT_EQ(brain.target(), nullptr);
}

TEST_F(EnemyBrainTest, LooksOnlyForItsTargetsTagAndNotThroughWalls) {
  player.sceneObject().SetTag("Untagged");
  world().RunFor(1.0f, kFrame);
  EXPECT_EQ(brain.target(), nullptr);
  EXPECT_NEAR(robot.transform().position().z, 30.0f, 0.05f);

  player.sceneObject().SetTag("Player");
  Box("Wall", {0, 2, 15}, {6, 4, 1});
  robot.transform().SetPosition({0, 0, 17});
  // A single frame leaves the robot no time to walk round the wall, which spans x from -3 to 3
  // between the two.
  Tick();
  EXPECT_FALSE(brain.seesTarget());
  EXPECT_FALSE(controller(robot).FireInput);
}

TEST_F(EnemyBrainTest, RunsForCoverWhenHurt) {
  engine::SceneObject& crate = Box("Crate", {6, 0.5f, 14}, {2, 1, 1});
  crate.AddComponent<shooter::Cover>();
  robot.transform().SetPosition({4, 0, 12});
  world().RunFor(0.5f, kFrame);
  // The half second before this lets the brain take notice of the player first; the robot keeps 90
  // of its 100 health.
  health(robot).Deal(10);
  world().RunFor(2.0f, kFrame);
  EXPECT_TRUE(brain.isHiding());
  EXPECT_GT(robot.transform().position().z, 14.0f) << "behind the crate, away from the player";
  EXPECT_LT(glm::distance(robot.transform().position(), glm::vec3(6, 0, 15)), 1.5f);
  world().RunFor(3.0f, kFrame);
  EXPECT_FALSE(brain.isHiding()) << "back out once its time is up";
}

}  // namespace
