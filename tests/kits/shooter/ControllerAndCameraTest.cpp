/*
 * Checks when a character steps under its controller, where the third person camera stands, aims
 * and zooms, and the angle and smoothing helpers. The fixture sets one character at the origin and
 * a camera with its rig beside it. A tick lets the rig take up its target; after that the tests
 * set the rig's angles by hand and call UpdatePosition, which has to come before the view's
 * transform or the aim target is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.hpp"
#include "kits/shooter/ShooterTestKit.hpp"
#include "kits/shooter/ThirdPersonCamera.hpp"
#include "kits/shooter/Util.hpp"
#include "support/Near.hpp"

namespace {

using shooter::CharacterMotor;
using shooter::CharacterMovement;

class ControllerAndCameraTest : public shootertest::ShooterTest {
 protected:
  CharacterMotor& player = Character("Player", {0, 0, 0}, "Player");
  // Declared before the camera and the rig, because both are added to this object while the
  // members are initialised.
  engine::SceneObject& view = world().CreateObject("Main Camera");
  engine::Camera& camera = view.AddComponent<engine::Camera>();
  shooter::ThirdPersonCamera& rig = view.AddComponent<shooter::ThirdPersonCamera>();

  ControllerAndCameraTest() { view.SetTag("MainCamera"); }
};

TEST_F(ControllerAndCameraTest, AControllerWaitingForItsCallDoesNotStepWithoutIt) {
  auto& input = controller(player);
  input.WaitForUpdateCall = true;
  world().RunFor(0.2f, kFrame);
  // The movement input stands for half a second, yet z stays at 0, because nobody makes the call
  // the controller waits for.
  input.MovementInput = CharacterMovement{{0, 0, 1}, 1.0f};
  world().RunFor(0.5f, kFrame);
  EXPECT_NEAR(player.transform().position().z, 0.0f, 1e-4f);
  EXPECT_TRUE(player.IsGrounded()) << "it still stands on the ground";
  for (int frame = 0; frame < 30; ++frame) {
    // One call before each frame. In the 30 frames the same input, still set from above, carries
    // the character more than a metre along z.
    input.ManualUpdate();
    Tick();
  }
  EXPECT_GT(player.transform().position().z, 1.0f);
}

TEST_F(ControllerAndCameraTest, ZoomingNeedsAGunAndScopingItsScope) {
  auto& input = controller(player);
  // Both inputs stay held while the weapon changes, so each different answer comes from the gun or
  // its Scope flag and not from the player.
  input.ZoomInput = input.ScopeInput = true;
  EXPECT_FALSE(input.IsZooming()) << "unarmed";
  shooter::Gun& gun = Arm(player);
  EXPECT_TRUE(input.IsZooming());
  EXPECT_FALSE(input.IsScoping());
  gun.Scope = true;
  EXPECT_TRUE(input.IsScoping());
  input.ScopeInput = false;
  EXPECT_FALSE(input.IsScoping());
}

TEST_F(ControllerAndCameraTest, TheCameraFollowsTheTaggedCharacterFromBehindAtItsAngles) {
  // A yaw of 90 degrees faces the character along +x, and the tick lets the rig take over that
  // angle.
  player.transform().SetRotation(engine::Euler(0, 90, 0));
  Tick();
  EXPECT_EQ(rig.target(), &player);
  EXPECT_NEAR(rig.HorizontalAngle, 90.0f, 1e-3f) << "behind the character, looking where it looks";
  rig.HorizontalAngle = 0.0f;
  rig.VerticalAngle = 0.0f;
  rig.UpdatePosition();
  // With both angles at zero the view looks along +z from 1.1 to the right, 1.95 up and 3.4 behind
  // the character.
  ExpectNear(view.transform().position(), glm::vec3(1.1f, 1.95f, -3.4f), 1e-3f);
  ExpectNear(view.transform().forward(), glm::vec3(0, 0, 1), 1e-4f);

  rig.VerticalAngle = 500.0f;
  rig.UpdatePosition();
  // The limit is written back into the field itself, so 500 does not linger there and swallow
  // later input.
  EXPECT_EQ(rig.VerticalAngle, rig.MaxVerticalAngle);
}

// Over the shoulder: the line of the shots (the middle of the view) passes beside the character,
// standing or aiming, looking up or down, so a target is never hidden behind its head.
TEST_F(ControllerAndCameraTest, TheMiddleOfTheViewIsClearOfTheCharacter) {
  auto& input = controller(player);
  Arm(player);
  // The least angle, in degrees, between the middle of the view and the character's body (its
  // upright capsule, 0.35 m round): how far from the crosshair the character begins on the screen.
  auto clearance = [&] {
    const glm::vec3 from = view.transform().position();
    const glm::vec3 along = view.transform().forward();
    float least = 180.0f;
    // Samples the body's axis every 5 cm. At each point the body's own half width, asin(0.35 /
    // distance), comes off the angle to the axis: at 3.5 m that is about 5.7 degrees.
    for (float up = 0.0f; up <= 1.8f; up += 0.05f) {
      const glm::vec3 toward = player.transform().position() + glm::vec3(0, up, 0) - from;
      const float distance = glm::length(toward);
      // Rounding can push the dot product just past 1, where acos has no result; the clamp
      // prevents that. The min below does the same for asin when the camera is closer than 0.35 m.
      const float off = glm::degrees(std::acos(std::clamp(glm::dot(toward / distance, along), -1.0f, 1.0f)));
      least = std::min(least, off - glm::degrees(std::asin(std::min(1.0f, 0.35f / distance))));
    }
    return least;
  };
  for (bool zooming : {false, true}) {
    input.ZoomInput = zooming;
    // Gives the change between standing and aiming time to finish before anything is measured.
    for (int frame = 0; frame < 120; ++frame) {
      input.ManualUpdate();
      Tick();
    }
    for (float pitch : {-30.0f, 0.0f, 10.0f, 30.0f}) {
      rig.VerticalAngle = pitch;
      rig.UpdatePosition();
      EXPECT_GT(clearance(), 9.0f) << (zooming ? "aiming" : "standing") << " at " << pitch << " degrees";
    }
  }
}

TEST_F(ControllerAndCameraTest, TheCameraComesCloserRatherThanLookThroughAWall) {
  // The wall fills z from -2.1 to -1.9, between the character and the camera's usual place at
  // -3.4, so the camera has to end up nearer than -1.9.
  Box("Wall", {0, 1.5f, -2}, {10, 3, 0.2f});
  Tick();
  rig.HorizontalAngle = rig.VerticalAngle = 0.0f;
  rig.UpdatePosition();
  EXPECT_GT(view.transform().position().z, -1.9f) << "in front of the wall";
}

TEST_F(ControllerAndCameraTest, TheAimTargetIsWhatTheViewMeetsWithOrWithoutRecoil) {
  // One metre thick around z = 20, so the view meets its near face at 19.5. It reaches from the
  // ground to y = 4.
  engine::SceneObject& wall = Box("Wall", {0, 2, 20}, {40, 4, 1});
  Tick();
  rig.HorizontalAngle = rig.VerticalAngle = 0.0f;
  rig.UpdatePosition();
  ExpectNear(rig.CalculateAimTarget(false), glm::vec3(1.1f, 1.95f, 19.5f), 1e-3f);
  // The view is 22.9 m from the wall, so 5 degrees lift the point by about 2 m and 3 degrees move
  // it about 1.2 m aside. That ends near y = 3.96, just below the wall's top; a larger kick would
  // miss the wall.
  rig.VerticalRecoil = 5.0f;
  rig.HorizontalRecoil = 3.0f;
  const glm::vec3 kicked = rig.CalculateAimTarget(true);
  EXPECT_NEAR(kicked.z, 19.5f, 1e-3f);
  EXPECT_GT(kicked.y, 1.95f + 1.0f) << "thrown up";
  EXPECT_GT(kicked.x, 1.1f + 0.5f) << "and aside";
  // With nothing left in the way the aim target lies AimDistance out along the view.
  wall.SetActive(false);
  EXPECT_NEAR(glm::distance(rig.CalculateAimTarget(false), view.transform().position()), rig.AimDistance,
              0.05f);
}

TEST_F(ControllerAndCameraTest, AimingNarrowsTheViewAndAScopeNarrowsItToTheGunsFieldOfView) {
  shooter::Gun& gun = Arm(player);
  auto& input = controller(player);
  Tick();
  EXPECT_EQ(rig.StateFieldOfView(), 60.0f);
  input.ZoomInput = true;
  world().RunFor(1.0f, kFrame);
  EXPECT_NEAR(camera.fieldOfView, rig.ZoomFieldOfView, 0.1f);
  gun.Scope = true;
  input.ScopeInput = true;
  world().RunFor(1.0f, kFrame);
  EXPECT_NEAR(camera.fieldOfView, gun.ZoomFieldOfView, 0.1f);
  // The scope input is still held here: without zooming it has no effect, and the view goes back
  // to 60.
  input.ZoomInput = false;
  world().RunFor(1.0f, kFrame);
  EXPECT_NEAR(camera.fieldOfView, 60.0f, 0.1f);
}

TEST_F(ControllerAndCameraTest, SmoothingMovesByTheFractionOfTheFormula) {
  // A rate of 4 over 0.1 s covers 1 - exp(-0.8), about 0.55 of the way. A rate of zero stays
  // exactly at the start, and a huge one lands on the end without overshooting.
  EXPECT_NEAR(shooter::Util::Lerp(0.0f, 1.0f, 4.0f, 0.1f), 1.0f - std::exp(-0.8f), 1e-6f);
  EXPECT_EQ(shooter::Util::Lerp(2.0f, 5.0f, 0.0f, 0.1f), 2.0f);
  EXPECT_EQ(shooter::Util::Lerp(2.0f, 5.0f, 1e9f, 0.1f), 5.0f);
  // Horizontal angles count from +z towards +x, so +x is 90 and -z is 180.
  EXPECT_NEAR(shooter::Util::HorizontalAngle({1, 0, 0}), 90.0f, 1e-4f);
  EXPECT_NEAR(shooter::Util::HorizontalAngle({0, 0, -1}), 180.0f, 1e-4f);
  ExpectNear(shooter::Util::HorizontalVector(-90.0f), glm::vec3(-1, 0, 0), 1e-6f);
  // The short way across the 180 mark: 20 degrees, not -340.
  EXPECT_NEAR(shooter::Util::DeltaAngle(170.0f, -170.0f), 20.0f, 1e-4f);
  EXPECT_EQ(shooter::Util::MainCamera(), &camera);
  // The player stands on this line too, but the answer is the ground at y = 0, so a character does
  // not count as static.
  EXPECT_EQ(shooter::Util::GetClosestStaticHit({0, 5, 0}, {0, -5, 0}), glm::vec3(0, 0, 0));
}

}  // namespace
