// A fight in the shipped challenge arena played through the touch rig's names, as a player plays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/content/Resources.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/Skirmish/KX_ThirdPersonInput_ForVPad.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/level/LevelTestKit.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/ThirdPersonCamera.hpp"
#include "kits/shooter/Util.hpp"
#include "kits/touch/ScriptedInput.hpp"

namespace {

using leveltest::Find;
using shooter::Util;

// Plays the arena through scripted axes, once hunting a robot and once standing idle, and reads
// the outcome from the level's state, the score and the panels. In the hunt LandedRobot picks a
// target, then Steer and a frame alternate, so that each push is worked out from the angle the
// last one left. The loops are capped in frames, so a fight that never ends fails the test instead
// of hanging it.
class ChallengeFightTest : public GameTest {
 protected:
  touch::ScriptedInput touches{world()};

  // Robots still in the air or already dead are passed over. Null means none has landed yet, so
  // the caller asks again after each frame.
  shooter::CharacterMotor* LandedRobot() {
    for (shooter::CharacterMotor* motor : world().FindAll<shooter::CharacterMotor>()) {
      if (motor->sceneObject().CompareTag("Enemy") && motor->IsGrounded() && motor->IsAlive()) return motor;
    }
    return nullptr;
  }
  // Pushes the look axes as a thumb would: harder the further the view is off the robot's chest.
  void Steer(const shooter::ThirdPersonCamera& camera, glm::vec3 target) {
    const glm::vec3 way = target - camera.transform().position();
    const float yaw = Util::DeltaAngle(camera.HorizontalAngle, Util::HorizontalAngle(way));
    // The camera's vertical angle grows downwards, hence the minus. The clamp keeps a rounding
    // error past 1 from making asin return NaN.
    const float pitch =
        -std::asin(std::clamp(glm::normalize(way).y, -1.0f, 1.0f)) * 180.0f / glm::pi<float>();
    // A view 10 degrees off pushes 2.5; from 16 degrees on the push stays at 4.
    touches.SetAxis("Mouse X", std::clamp(yaw * 0.25f, -4.0f, 4.0f));
    touches.SetAxis("Mouse Y", std::clamp((camera.VerticalAngle - pitch) * 0.5f, -4.0f, 4.0f));
  }
};

TEST_F(ChallengeFightTest, AimingAtADroppedRobotAndFiringKillsItForAScoreOfOne) {
  ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("ChallengeMode"), nullptr);
  Tick();
  ASSERT_EQ(LevelManager::Instance().currentState, LevelStates::GamePlay);
  // The look axes turn nothing while the cursor is free.
  touches.SetCursorLocked(true);

  shooter::CharacterMotor* robot = nullptr;
  for (int frame = 0; frame < 60 * 20 && robot == nullptr; ++frame) {
    Tick();
    robot = LandedRobot();
  }
  ASSERT_NE(robot, nullptr) << "a ship dropped a robot";
  // The robot may be destroyed during the fight, so this reference is tested before each use.
  const engine::Ref<shooter::CharacterMotor> aimedAt(*robot);
  auto* input = world().FindFirst<Harrowdale::Skirmish::KX_ThirdPersonInput_ForVPad>();
  ASSERT_NE(input, nullptr);
  shooter::ThirdPersonCamera* camera = input->Camera();
  ASSERT_NE(camera, nullptr) << "the main camera follows the player";
  auto& resources = world().Get<engine::Resources>();
  EXPECT_EQ(Find(world(), "WeaponImage").GetComponent<engine::Image>()->picture,
            resources.LoadPicture("Icons/Pistol"))
      << "the gameplay panel shows the weapon in hand";

  int frames = 0;
  for (; frames < 60 * 20 && aimedAt && aimedAt->IsAlive(); ++frames) {
    Steer(*camera, aimedAt->transform().position() + engine::kUp * 1.2f);
    touches.SetAxis("Fire", 1.0f);
    Tick();
  }
  touches.SetAxis("Fire", 0.0f);
  ASSERT_TRUE(aimedAt);
  EXPECT_FALSE(aimedAt->IsAlive()) << "still standing after " << frames << " frames";
  EXPECT_EQ(Find(world(), "Score").GetComponent<engine::Text>()->text(), "1");
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

// The first wave is gentle: standing still, a new player dies after about a minute, not before.
TEST_F(ChallengeFightTest, ThePlayerStandingStillIsKilledByTheRobotsAfterAboutAMinute) {
  ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("ChallengeMode"), nullptr);
  Tick();
  // The cap of 5400 frames is the upper limit on how long the player may last; the time check
  // below is the lower one.
  for (int frame = 0; frame < 90 * 60 && LevelManager::Instance().currentState == LevelStates::GamePlay;
       ++frame)
    Tick();
  EXPECT_EQ(LevelManager::Instance().currentState, LevelStates::GameOver);
  EXPECT_GT(world().time().time(), 50.0) << "not in half a minute";
  EXPECT_TRUE(Find(world(), "GameOverPanel").activeSelf());
}

}  // namespace
