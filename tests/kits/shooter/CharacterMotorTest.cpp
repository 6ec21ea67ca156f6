/*
 * Drives characters through a small physical world and checks where they end up: falling,
 * standing, climbing, jumping, turning, taking cover and dying. Tests write intentions into a
 * character's controller, run the world in fixed frames so that the motor acts on them, then
 * compare its position or state with numbers worked out from the boxes they placed. Most scenes
 * first run for 0.2 seconds to let the character settle on the floor. The parameterised suites
 * repeat one scene for several gaits and obstacles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kits/shooter/Cover.hpp"
#include "kits/shooter/ShooterTestKit.hpp"
#include "kits/shooter/Util.hpp"
#include "support/CaseName.hpp"

namespace {

using shooter::CharacterMotor;
using shooter::CharacterMovement;

class CharacterMotorTest : public shootertest::ShooterTest {
 protected:
  // Drives the character for `seconds` with the same movement every frame, through its controller.
  void Drive(CharacterMotor& motor, CharacterMovement movement, float seconds) {
    // Set once and left in place: the controller holds the movement over the frames, and it stays
    // set after this returns until another value is written.
    controller(motor).MovementInput = movement;
    world().RunFor(seconds, kFrame);
  }
};

TEST_F(CharacterMotorTest, FallsUnderGravityAndStandsOnTheGround) {
  CharacterMotor& motor = Character("Robot", {0, 6, 0});
  Tick();
  EXPECT_FALSE(motor.IsGrounded());
  world().RunFor(1.0f, kFrame);
  EXPECT_TRUE(motor.IsGrounded());
  // The accepted height runs from -0.01 to 0.05, so a small gap above the floor passes and sinking
  // into it does not.
  EXPECT_NEAR(motor.transform().position().y, 0.02f, 0.03f) << "on the floor, not in it";
  world().RunFor(1.0f, kFrame);
  EXPECT_NEAR(motor.transform().position().y, 0.02f, 0.03f) << "and it stays there";
}

TEST_F(CharacterMotorTest, CharactersMadeInsideEachOtherStepApartAndReachTheGround) {
  // Two robots of one drop, made at the very same spot in the air, and one made where another stands.
  CharacterMotor& first = Character("First", {0, 6, 0});
  // Neither of the two has a side to be pushed to, as their centres coincide; they still have to
  // part before or after landing.
  CharacterMotor& second = Character("Second", {0, 6, 0});
  CharacterMotor& standing = Character("Standing", {5, 0, 0});
  world().RunFor(0.5f, kFrame);
  // Made only 0.2 from one that has had half a second to settle, well inside the 0.7 that two
  // radii of 0.35 require.
  CharacterMotor& late = Character("Late", {5.2f, 0, 0});
  world().RunFor(1.5f, kFrame);
  for (const CharacterMotor* motor : {&first, &second, &standing, &late}) {
    EXPECT_TRUE(motor->IsGrounded()) << motor->sceneObject().name();
    EXPECT_NEAR(motor->transform().position().y, 0.02f, 0.03f) << motor->sceneObject().name();
  }
  // Distance over the ground. Height is left out, so one character standing on another would not
  // count as being apart.
  const auto apart = [](const CharacterMotor& a, const CharacterMotor& b) {
    return glm::length(shooter::Util::Flat(a.transform().position() - b.transform().position()));
  };
  EXPECT_GE(apart(first, second), first.Radius + second.Radius);
  EXPECT_GE(apart(standing, late), standing.Radius + late.Radius);
}

// The ground under a standing character is found by a ray where it can be and by a sweep where
// only the capsule's rim rests on something: both keep it on a slope and on a ledge, neither in them.
TEST_F(CharacterMotorTest, StandsOnASlopeAndOnTheRimOfALedgeAndFallsOffIt) {
  engine::SceneObject& ramp = Box("Ramp", {0, 0, 10}, {4, 1, 8});
  // The negative turn about x lifts the far end, so the top face rises towards +z.
  ramp.transform().SetRotation(engine::Euler(-20, 0, 0));
  CharacterMotor& climber = Character("Climber", {0, 3, 10});
  world().RunFor(1.0f, kFrame);
  ASSERT_TRUE(climber.IsGrounded());
  const float rise = std::tan(glm::radians(20.0f));
  // The top face lies 0.5 from the box's centre along its normal, which is 0.5 / cos 20 = 0.532
  // straight up, and gains tan 20 = 0.364 for each metre of z beyond 10. The climber's actual z is
  // used, so a small drift along the ramp does not upset the result.
  const float surface = 0.5f / std::cos(glm::radians(20.0f)) + rise * (climber.transform().position().z - 10);
  // The lower sphere rests on the slope: its centre is a radius off the plane.
  const float expected = surface + 0.35f / std::cos(glm::radians(20.0f)) - 0.35f;
  EXPECT_NEAR(climber.transform().position().y, expected, 0.04f);
  world().RunFor(1.0f, kFrame);
  EXPECT_NEAR(climber.transform().position().y, expected, 0.04f) << "it does not slide into the slope";

  // The ledge spans x from -11 to -9 with its top at y = 1, so a character at -8.75 has its centre
  // 0.25 past the edge and 0.1 of its radius still over it.
  Box("Ledge", {-10, 0.5f, 0}, {2, 1, 2});
  CharacterMotor& rim = Character("Rim", {-8.75f, 2, 0});  // its centre beyond the edge, its rim over it
  world().RunFor(1.0f, kFrame);
  EXPECT_TRUE(rim.IsGrounded());
  // The lower sphere rests on the edge, 0.25 from its centre: a little below the ledge's top.
  const float onRim = 1.0f + std::sqrt(0.35f * 0.35f - 0.25f * 0.25f) - 0.35f;
  EXPECT_NEAR(rim.transform().position().y, onRim, 0.03f) << "on the ledge by its rim";
  // Gives it a body target far along +x, so that it faces the way it is about to walk.
  controller(rim).BodyTargetInput = {100, 1, 0};
  Drive(rim, CharacterMovement{{1, 0, 0}, 1.0f}, 1.5f);
  EXPECT_NEAR(rim.transform().position().y, 0.02f, 0.03f) << "off the ledge, down on the floor";
}

struct GaitCase {
  const char* name;
  // How far the stick is pushed. It picks the gait as well: 0.5 walks, 1.0 runs, and values above
  // 1.1 sprint.
  float magnitude;
  bool crouch;
  bool slowed;
  float speed;  // expected, metres a second at a full stick
};

class MotorGaitTest : public CharacterMotorTest, public testing::WithParamInterface<GaitCase> {};

TEST_P(MotorGaitTest, GoesAtTheSpeedOfItsGait) {
  CharacterMotor& motor = Character("Runner", {0, 0, 0});
  world().RunFor(0.2f, kFrame);
  auto& input = controller(motor);
  input.BodyTargetInput = {0, 0, 100};
  input.MovementInput = CharacterMovement{{0, 0, 1}, GetParam().magnitude, 0.0f, GetParam().slowed};
  // Long enough for the speed to level out. Crouching is asked for again before every frame, while
  // the movement set above stays in force by itself.
  for (int frame = 0; frame < 120; ++frame) {
    if (GetParam().crouch) input.InputCrouch();
    Tick();
  }
  EXPECT_NEAR(glm::length(motor.velocity()), GetParam().speed, 0.05f);
  EXPECT_EQ(motor.IsCrouching(), GetParam().crouch);
  // The limit itself is not a sprint: 1.1 still runs at 4.5, while 1.2 goes at 6.5. Crouching
  // rules a sprint out even at 2.0, where the speed is held to 1.8.
  EXPECT_EQ(motor.IsSprinting(), GetParam().magnitude > 1.1f && !GetParam().crouch);
}

INSTANTIATE_TEST_SUITE_P(Motor, MotorGaitTest,
                         testing::Values(GaitCase{"Walk", 0.5f, false, false, 2.0f},
                                         GaitCase{"Run", 1.0f, false, false, 4.5f},
                                         GaitCase{"SprintAboveOnePointOne", 1.2f, false, false, 6.5f},
                                         GaitCase{"NoSprintAtOnePointOne", 1.1f, false, false, 4.5f},
                                         GaitCase{"CrouchHoldsASprintToCrouchSpeed", 2.0f, true, false, 1.8f},
                                         GaitCase{"SlowedDownWalk", 0.5f, false, true, 1.2f}),
                         CaseName());

TEST_F(CharacterMotorTest, StopsAtAWallAndSlidesAlongIt) {
  Box("Wall", {0, 1, 3}, {10, 2, 0.5f});
  CharacterMotor& motor = Character("Runner", {0, 0, 0});
  world().RunFor(0.2f, kFrame);
  EXPECT_TRUE(motor.IsFreeToMove({0, 0, 1}));
  Drive(motor, CharacterMovement{{0, 0, 1}, 1.0f}, 1.5f);
  // The wall's near face is at 3 - 0.25 = 2.75, and the capsule's radius keeps the centre another
  // 0.35 back, at 2.4.
  EXPECT_NEAR(motor.transform().position().z, 3 - 0.25f - 0.35f, 0.05f) << "its capsule against the wall";
  EXPECT_FALSE(motor.IsFreeToMove({0, 0, 1}));
  EXPECT_TRUE(motor.IsFreeToMove({0, 0, -1}));
  EXPECT_TRUE(motor.IsFreeToMove({1, 0, 0}));

  const glm::vec3 before = motor.transform().position();
  // Half of this diagonal presses into the wall. The part along x is 0.707 of a run at 4.5, about
  // 3.2 in a second, so more than 2 leaves room for getting up to speed. The wall reaches to x =
  // 5, so the character does not slide past its end.
  Drive(motor, CharacterMovement{glm::normalize(glm::vec3(1, 0, 1)), 1.0f}, 1.0f);
  const glm::vec3 after = motor.transform().position();
  EXPECT_GT(after.x - before.x, 2.0f) << "along the wall";
  EXPECT_NEAR(after.z, before.z, 0.05f) << "not through it";
}

// What a character meets on its way to a raised floor 3 m ahead: a ramp up to it or a step.
struct ClimbCase {
  const char* name;
  float rampDegrees;  // 0: a step of `height` instead of a ramp
  float height;
  bool climbs;
};

class MotorClimbTest : public CharacterMotorTest, public testing::WithParamInterface<ClimbCase> {};

TEST_P(MotorClimbTest, WalksUpGentleRampsAndLowStepsOnly) {
  const ClimbCase& c = GetParam();
  const float top = c.height;
  // One unit thick, with its top at the wanted height and its near edge at z = 3.
  Box("Floor above", {0, top - 0.5f, 3.0f + 10.0f}, {10, 1, 20});
  if (c.rampDegrees > 0.0f) {
    // A slab whose top face runs from the floor at z = 3 - run up to the raised floor at z = 3.
    const float angle = glm::radians(c.rampDegrees);
    // The ground length the ramp needs at this angle. For 15 degrees and a height of 1.5 it is
    // 5.6, so the ramp starts at about z = -2.6, clear of the character waiting at -8.
    const float run = top / std::tan(angle);
    const float length = std::hypot(run, top);
    const glm::vec3 topMiddle{0.0f, top * 0.5f, 3.0f - run * 0.5f};
    const glm::vec3 normal{0.0f, std::cos(angle), -std::sin(angle)};
    // The slab's centre sits half its thickness below the middle of the top face, measured along
    // the normal, so the walking surface is where the sum above puts it. The extra 0.02 runs it
    // 0.01 past each end, so no gap opens where it meets the floors.
    engine::SceneObject& ramp = Box("Ramp", topMiddle - normal * 0.25f, {4, 0.5f, length + 0.02f});
    ramp.transform().SetEulerAngles({-c.rampDegrees, 0, 0});
  }
  CharacterMotor& motor = Character("Climber", {0, 0, -8});
  world().RunFor(0.2f, kFrame);
  // Four seconds at 4.5 is up to 18 metres, enough to get from -8 past z = 5 and still be on the
  // raised floor, which ends at 23.
  Drive(motor, CharacterMovement{{0, 0, 1}, 1.0f}, 4.0f);
  const glm::vec3 at = motor.transform().position();
  if (c.climbs) {
    EXPECT_GT(at.z, 5.0f) << "on the raised floor";
    EXPECT_NEAR(at.y, top, 0.05f);
    EXPECT_TRUE(motor.IsGrounded());
  } else {
    EXPECT_LT(at.z, 3.0f) << "held at the foot";
    // Staying under half the height shows that it did not creep part of the way up either.
    EXPECT_LT(at.y, top * 0.5f);
  }
  // The way back is run in the blocked cases too: a character held at an obstacle must still be
  // free to turn away from it.
  Drive(motor, CharacterMovement{{0, 0, -1}, 1.0f}, 4.0f);
  EXPECT_LT(motor.transform().position().z, -7.0f) << "and back down";
  EXPECT_NEAR(motor.transform().position().y, 0.0f, 0.05f);
}

// The cases enclose the limits without naming them: 40 degrees is climbed and 60 is not, a step of
// 0.3 is climbed and one of 0.6 is not.
INSTANTIATE_TEST_SUITE_P(Motor, MotorClimbTest,
                         testing::Values(ClimbCase{"GentleRamp", 15.0f, 1.5f, true},
                                         ClimbCase{"RampAtFortyDegrees", 40.0f, 2.0f, true},
                                         ClimbCase{"RampTooSteep", 60.0f, 2.0f, false},
                                         ClimbCase{"LowStep", 0.0f, 0.3f, true},
                                         ClimbCase{"KerbHigherThanAStep", 0.0f, 0.6f, false}),
                         CaseName());

TEST_F(CharacterMotorTest, JumpsUpOrOffTowardsAnAngleAndLands) {
  CharacterMotor& motor = Character("Jumper", {0, 0, 0});
  world().RunFor(0.2f, kFrame);
  controller(motor).InputJump();
  Tick();
  float highest = 0.0f;
  for (int frame = 0; frame < 90; ++frame) {
    Tick();
    // The peak is gathered frame by frame, because after 90 frames the character is back on the
    // ground.
    highest = std::max(highest, motor.transform().position().y);
  }
  EXPECT_GT(highest, 0.6f);
  EXPECT_TRUE(motor.IsGrounded());
  EXPECT_NEAR(motor.transform().position().x, 0.0f, 1e-3f);

  // Angles run from +z towards +x, so 90 is to the right. No movement is set, so the sideways
  // travel comes from the jump alone.
  controller(motor).InputJump(90.0f);
  world().RunFor(1.5f, kFrame);
  EXPECT_TRUE(motor.IsGrounded());
  EXPECT_GT(motor.transform().position().x, 2.0f) << "off to the right, at the speed of a run";
  EXPECT_NEAR(motor.transform().position().z, 0.0f, 0.05f);
}

TEST_F(CharacterMotorTest, TurnsToItsBodyTarget) {
  CharacterMotor& motor = Character("Turner", {0, 0, 0});
  // The target lies along +x from the origin, which is a horizontal angle of 90; the slight height
  // of the target plays no part in it.
  controller(motor).BodyTargetInput = {10, 1, 0};
  world().RunFor(1.0f, kFrame);
  EXPECT_NEAR(shooter::Util::HorizontalAngle(motor.transform().forward()), 90.0f, 0.5f);
}

TEST_F(CharacterMotorTest, TakesCoverNextToACoverAndLeavesItFurtherOff) {
  engine::SceneObject& crate = Box("Crate", {0, 0.5f, 2}, {3, 1, 1});
  crate.AddComponent<shooter::Cover>();
  CharacterMotor& motor = Character("Hider", {0, 0, 0});
  world().RunFor(0.2f, kFrame);
  EXPECT_FALSE(motor.IsInCover());
  // The crate's near face is at z = 1.5, so the character's front starts 1.15 away from it. A
  // second at walking speed, 2.0, is enough to close that gap.
  Drive(motor, CharacterMovement{{0, 0, 1}, 0.5f}, 1.0f);
  EXPECT_TRUE(motor.IsInCover());
  EXPECT_EQ(&motor.cover()->sceneObject(), &crate);
  Drive(motor, CharacterMovement{{0, 0, -1}, 1.0f}, 1.0f);
  EXPECT_FALSE(motor.IsInCover());
}

TEST_F(CharacterMotorTest, NoCoverWithAWeaponThatPreventsIt) {
  // The near face is at z = 0.4, a mere 0.05 from the capsule, so cover is taken without walking.
  Box("Crate", {0, 0.5f, 0.9f}, {3, 1, 1}).AddComponent<shooter::Cover>();
  CharacterMotor& motor = Character("Hider", {0, 0, 0});
  Arm(motor);
  // A copy, taken while the weapon is still held. Changing it does nothing to the motor until it
  // is equipped again below.
  shooter::WeaponDescription heavy = motor.Weapon();
  world().RunFor(0.2f, kFrame);
  // The ordinary weapon allows cover, so the loss of cover further down comes from the one flag
  // that was changed.
  EXPECT_TRUE(motor.IsInCover());
  motor.InputUnequip();
  heavy.PreventCovers = true;
  motor.InputEquip(heavy);
  Tick();
  EXPECT_FALSE(motor.IsInCover());
}

// The side tests of a cover facing +z, with a margin of 45 degrees.
TEST_F(CharacterMotorTest, ACoverTellsLeftRightAndBackWithAMargin) {
  shooter::Cover& cover = Box("Wall", {0, 1, 0}, {4, 2, 1}).AddComponent<shooter::Cover>();
  struct Side {
    float angle;
    bool left, right, back;
  };
  // With a margin of 45, left holds from -135 to -45 with both ends included, right is its mirror
  // image, and back begins at 135 on either side. At exactly 135 a side and the back are both
  // true, one degree further only the back is, and within 44 of the front none is.
  for (const Side& side :
       {Side{0, false, false, false}, Side{-44, false, false, false}, Side{-45, true, false, false},
        Side{-90, true, false, false}, Side{-135, true, false, true}, Side{-136, false, false, true},
        Side{90, false, true, false}, Side{135, false, true, true}, Side{180, false, false, true},
        Side{44, false, false, false}}) {
    SCOPED_TRACE(side.angle);
    EXPECT_EQ(cover.IsLeft(side.angle, 45), side.left);
    EXPECT_EQ(cover.IsRight(side.angle, 45), side.right);
    EXPECT_EQ(cover.IsBack(side.angle, 45), side.back);
  }
  EXPECT_NEAR(glm::distance(cover.Left(), glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(cover.Right(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(cover.Forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
}

TEST_F(CharacterMotorTest, ADeadCharacterStopsActingAndFallsOver) {
  CharacterMotor& motor = Character("Victim", {0, 0, 0});
  world().RunFor(0.2f, kFrame);
  health(motor).Deal(1000);
  EXPECT_FALSE(motor.IsAlive());
  // The full run input would carry a living character several metres; the dead one must stay
  // within a millimetre of where it fell.
  Drive(motor, CharacterMovement{{0, 0, 1}, 1.0f}, 1.0f);
  EXPECT_NEAR(glm::length(shooter::Util::Flat(motor.transform().position())), 0.0f, 1e-3f);
  EXPECT_NEAR(motor.transform().up().y, 0.0f, 1e-3f) << "lying on the ground";
}

}  // namespace
