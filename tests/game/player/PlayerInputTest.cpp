// The player's touch input over characters built in code as the shipped ones are: what the named
// sticks, buttons and keys make of the controller's inputs, one frame at a time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/Skirmish/KX_ThirdPersonInput_ForVPad.hpp"
#include "kits/shooter/Cover.hpp"
#include "kits/shooter/ShooterTestKit.hpp"
#include "kits/shooter/ThirdPersonCamera.hpp"
#include "kits/shooter/Util.hpp"
#include "kits/touch/ScriptedInput.hpp"
#include "support/Near.hpp"

namespace {

using Harrowdale::Skirmish::KX_ThirdPersonInput_ForVPad;
using shooter::CharacterMotor;
using shooter::WeaponDescription;

// Checks what the player's input component makes of sticks, buttons, keys and the wheel. A test
// sets scripted touches, runs a frame or more with Tick, then reads the controller's inputs or the
// motor's state. Touches stay set until released or set back, so a test that goes on to another
// case has to clear them. Digit key n chooses weapon n - 1: key 1 is unarmed, key 3 the second
// gun, and key 7 lies past the three guns the tests hand out.
constexpr int kKey1 = 49;
constexpr int kKey3 = 51;
constexpr int kKey7 = 55;

// The members are initialised in the order they stand, and the order matters: the inventory, the
// input and the controller are all reached through the motor. A test that destroys one of these
// components must not use its reference afterwards.
class PlayerInputTest : public GameTestOf<shootertest::ShooterTest> {
 protected:
  CharacterMotor& motor = Character("Player", {0, 0, 0}, "Player");
  shooter::CharacterInventory& inventory = motor.sceneObject().AddComponent<shooter::CharacterInventory>();
  KX_ThirdPersonInput_ForVPad& input = motor.sceneObject().AddComponent<KX_ThirdPersonInput_ForVPad>();
  shooter::ThirdPersonController& control = controller(motor);
  touch::ScriptedInput touches{world()};

  // Three guns, the third in hand.
  void ArmThrice() {
    for (int i = 0; i < 3; ++i)
      Arm(motor);
  }
  const std::vector<WeaponDescription>& weapons() { return inventory.Weapons; }
  // The number of the weapon in hand, 0 when unarmed.
  int inHand() {
    if (!motor.IsEquipped()) return 0;
    for (size_t i = 0; i < weapons().size(); ++i)
      if (weapons()[i].IsTheSame(motor.Weapon())) return static_cast<int>(i) + 1;
    // A weapon in hand that the inventory does not list gives -1, so it cannot pass for unarmed or
    // for a listed number.
    return -1;
  }
  // Numbers count from 1 as in inHand, so 2 equips weapons()[1], and the number must not exceed
  // the inventory's size. The frame lets the change take effect. A failed ASSERT leaves this
  // helper but not the test that called it.
  void Hold(int number) {
    if (number == 0) {
      motor.InputUnequip();
    } else {
      motor.InputEquip(weapons()[static_cast<size_t>(number) - 1]);
    }
    Tick();
    ASSERT_EQ(inHand(), number);
  }
};

TEST_F(PlayerInputTest, TheControllerWaitsForTheInputsCall) {
  EXPECT_TRUE(control.WaitForUpdateCall);
}

// Walking, running and sprinting by how far the stick is pushed, with and without a weapon.
TEST_F(PlayerInputTest, TheStickWalksRunsAndSprintsAsTheWeaponAllows) {
  struct Case {
    float stick;
    bool armed, crouching;
    float magnitude;
  };
  // The step lies between 0.75 and 0.8 of the stick. Below it the character walks at 0.5 unarmed
  // and 1.0 armed; above it these double to 1.0 and 2.0. Crouching holds an armed full push to
  // 1.0. A stick at rest still gives the lower magnitude, and it is the zero direction that keeps
  // the character standing.
  for (const Case& c :
       {Case{0.5f, false, false, 0.5f}, Case{0.75f, false, false, 0.5f}, Case{0.8f, false, false, 1.0f},
        Case{1.0f, false, false, 1.0f}, Case{0.75f, true, false, 1.0f}, Case{0.8f, true, false, 2.0f},
        Case{1.0f, true, true, 1.0f}, Case{0.0f, false, false, 0.5f}, Case{0.0f, true, false, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << "stick " << c.stick << " armed " << c.armed << " crouching "
                                    << c.crouching);
    // A weapon is added or put away only when the case before left the wrong state, so that guns
    // do not pile up in the inventory.
    if (c.armed && !motor.IsEquipped()) Arm(motor);
    if (!c.armed && motor.IsEquipped()) motor.InputUnequip();
    if (c.crouching) touches.Press("Crouch");
    touches.SetAxis("Vertical", c.stick);
    Tick(2);  // the crouch of the first frame shows in the second
    EXPECT_EQ(motor.IsCrouching(), c.crouching);
    EXPECT_EQ(control.MovementInput.Magnitude, c.magnitude);
    EXPECT_FALSE(control.MovementInput.IsSlowedDown);
    if (c.stick == 0.0f) {
      EXPECT_EQ(glm::length(control.MovementInput.Direction), 0.0f) << "it stands";
    }
    touches.Release("Crouch");
    // Gives the character time to stand up again, so that a crouch does not carry over into the
    // next case.
    Tick(2);
  }
}

TEST_F(PlayerInputTest, ZoomingWalksSlowlyWhateverTheStickAndWeapon) {
  Arm(motor);
  touches.SetAxis("Vertical", 1.0f);
  touches.SetAxis("Zoom", 1.0f);
  Tick(2);
  EXPECT_EQ(control.MovementInput.Magnitude, 0.5f);
  EXPECT_TRUE(control.MovementInput.IsSlowedDown);
  // With the option off, zooming no longer holds the pace down, and the full stick sprints at 2.0
  // as it does for any armed character.
  input.WalkWhenZooming = false;
  Tick();
  EXPECT_EQ(control.MovementInput.Magnitude, 2.0f);
}

TEST_F(PlayerInputTest, WithoutRunningByTheStickTheRunButtonRuns) {
  // With this off a full push of the stick merely walks at 0.5, and the button raises it to 1.0.
  input.RunWithoutInput = false;
  touches.SetAxis("Vertical", 1.0f);
  Tick();
  EXPECT_EQ(control.MovementInput.Magnitude, 0.5f);
  touches.Press("Run");
  Tick();
  EXPECT_EQ(control.MovementInput.Magnitude, 1.0f);
}

TEST_F(PlayerInputTest, AWallOnTheRightFadesOnlyTheRightwardPush) {
  // The wall's near face is at x = 0.9 - 0.3 = 0.6, just to the right of the character at the
  // origin.
  Box("Wall", {0.9f, 1, 0}, {0.6f, 2, 4});
  control.BodyTargetInput = {0, 1, 10};  // no camera: the body target stays where it is
  touches.SetAxis("Horizontal", 1.0f);
  float last = 1.0f;
  for (int frame = 1; frame <= 30; ++frame) {
    Tick();
    // The push dies away exponentially, at twice the rate of 4. With frames of 1/60 s it is about
    // 0.88 after the first and 0.02 after the thirtieth, nearing zero without reaching it.
    const float expected = std::exp(-8.0f * static_cast<float>(frame) * kFrame);  // rate 4
    EXPECT_NEAR(control.MovementInput.Direction.x, expected, 1e-3f) << frame;
    EXPECT_LT(control.MovementInput.Direction.x, last);
    last = control.MovementInput.Direction.x;
  }
  touches.SetAxis("Horizontal", -1.0f);
  // A single frame is enough: the fading belongs to the right side, so the leftward push has
  // nothing to recover from.
  Tick();
  EXPECT_NEAR(control.MovementInput.Direction.x, -1.0f, 1e-3f) << "the left is free";
}

TEST_F(PlayerInputTest, InCoverTheStickMovesAlongTheCoverSideTheBodyTargetLiesOn) {
  // The crate's near face is at z = 0.9 - 0.5 = 0.4, close enough in front for the character to
  // take cover within the frames below.
  Box("Crate", {0, 0.5f, 0.9f}, {3, 1, 1}).AddComponent<shooter::Cover>();
  // 60 degrees to the left of straight ahead, which chooses the cover's left side.
  const glm::vec3 target = shooter::Util::HorizontalVector(-60.0f) * 10.0f + glm::vec3(0, 1, 0);
  control.BodyTargetInput = target;
  Tick(12);
  ASSERT_TRUE(motor.IsInCover());
  control.BodyTargetInput = target;
  // The stick is pushed forward, not sideways: in cover the same push is turned to run along the
  // crate.
  touches.SetAxis("Vertical", 1.0f);
  Tick();
  ExpectNear(glm::normalize(control.MovementInput.Direction), glm::vec3(-1, 0, 0),
             1e-4f);  // the cover's left
}

TEST_F(PlayerInputTest, LookingThroughAScopeTurnsByTheShareOfTheNarrowedView) {
  engine::SceneObject& view = world().CreateObject("Main Camera");
  view.SetTag("MainCamera");
  view.AddComponent<engine::Camera>();
  auto& camera = view.AddComponent<shooter::ThirdPersonCamera>();
  shooter::Gun& gun = Arm(motor);
  gun.Scope = true;
  // Half the normal field of view, so the turning speed should halve too, from 2 degrees a frame
  // to 1.
  gun.ZoomFieldOfView = camera.FieldOfView / 2;
  touches.SetCursorLocked(true);
  Tick();
  ASSERT_EQ(input.Camera(), &camera);

  touches.SetAxis("Mouse X", 1.0f);
  float before = camera.HorizontalAngle;
  Tick();
  EXPECT_NEAR(camera.HorizontalAngle - before, 2.0f, 1e-4f) << "HorizontalRotateSpeed 2";

  // The look axis rests while the zoom sets in, so the angle measured next comes from scoped
  // turning alone.
  touches.SetAxis("Mouse X", 0.0f);
  touches.SetAxis("Zoom", 1.0f);
  Tick();
  ASSERT_TRUE(control.IsScoping());
  touches.SetAxis("Mouse X", 1.0f);
  before = camera.HorizontalAngle;
  Tick();
  EXPECT_NEAR(camera.HorizontalAngle - before, 1.0f, 1e-4f) << "half the speed";

  touches.SetCursorLocked(false);
  before = camera.HorizontalAngle;
  Tick();
  EXPECT_EQ(camera.HorizontalAngle, before) << "no looking while the cursor is free";
}

TEST_F(PlayerInputTest, AMissingCameraSkipsLookingAndANewOneIsTakenUp) {
  control.BodyTargetInput = {1, 2, 3};
  Tick();
  EXPECT_EQ(input.Camera(), nullptr);
  EXPECT_EQ(control.BodyTargetInput, glm::vec3(1, 2, 3)) << "the targets keep their values";
  engine::SceneObject& view = world().CreateObject("Main Camera");
  view.SetTag("MainCamera");
  view.AddComponent<engine::Camera>();
  auto& camera = view.AddComponent<shooter::ThirdPersonCamera>();
  Tick();
  EXPECT_EQ(input.Camera(), &camera);
  EXPECT_NE(control.BodyTargetInput, glm::vec3(1, 2, 3));
  engine::DestroyImmediate(view);
  // No frame has run since the camera was destroyed: the input must report null at once, not hand
  // out a dead camera until its next update.
  EXPECT_EQ(input.Camera(), nullptr);
}

TEST_F(PlayerInputTest, WhileTheDisablerIsActiveNothingMoves) {
  engine::SceneObject& disabler = world().CreateObject("Disabler");
  input.Disabler = disabler;
  touches.SetAxis("Vertical", 1.0f);
  world().RunFor(0.5f, kFrame);
  // A zero here means the input was skipped altogether, because even a stick at rest would have
  // written a magnitude of 0.5.
  EXPECT_EQ(control.MovementInput.Magnitude, 0.0f) << "no input written";
  EXPECT_NEAR(motor.transform().position().z, 0.0f, 1e-4f);
  disabler.SetActive(false);
  world().RunFor(0.5f, kFrame);
  EXPECT_GT(motor.transform().position().z, 0.5f);
}

TEST_F(PlayerInputTest, HoldingADigitKeyKeepsChoosingItsWeaponAndDropsTheGrenade) {
  ArmThrice();
  // The grenade is made in the template store, not in the scene, as an original for the motor to
  // copy from.
  motor.Grenade = engine::TemplateRef(world().CreateObjectIn(world().templateStore(), "Grenade"));
  motor.InputTakeGrenade();
  Tick();
  ASSERT_TRUE(motor.HasGrenadeInHand());
  touches.KeyDown(kKey3);
  Tick();
  EXPECT_EQ(inHand(), 2);
  EXPECT_FALSE(motor.HasGrenadeInHand());
  // Asks for the first gun while key 3 is still down. The held key chooses again in the same
  // frame, so the second gun wins and the new grenade is dropped.
  motor.InputEquip(weapons()[0]);
  motor.InputTakeGrenade();
  Tick();
  EXPECT_EQ(inHand(), 2) << "every frame while held";
  touches.KeyUp(kKey3);
  touches.KeyDown(kKey1);
  Tick();
  EXPECT_EQ(inHand(), 0) << "key 1 is unarmed";
  touches.KeyUp(kKey1);
  Hold(1);
  touches.KeyDown(kKey7);
  Tick();
  EXPECT_EQ(inHand(), 0) << "a number past the inventory unequips";
}

TEST_F(PlayerInputTest, CyclingWrapsRoundTheWeaponsAndNeverStopsAtUnarmed) {
  ArmThrice();
  struct Step {
    int from;
    const char* button;
    int to;
  };
  // The ends join up: next from 3 is 1 and previous from 1 is 3. From unarmed, next starts at the
  // first weapon and previous at the last.
  for (const Step& step : {Step{3, "NextWeapon", 1}, Step{1, "NextWeapon", 2}, Step{1, "PrevWeapon", 3},
                           Step{2, "PrevWeapon", 1}, Step{0, "PrevWeapon", 3}, Step{0, "NextWeapon", 1}}) {
    SCOPED_TRACE(testing::Message() << step.from << " " << step.button);
    Hold(step.from);
    touches.Tap(step.button);
    Tick();
    EXPECT_EQ(inHand(), step.to);
  }
  Hold(1);
  touches.Scroll(1.0f);
  touches.Tap("NextWeapon");
  Tick();
  EXPECT_EQ(inHand(), 2) << "a scroll and a press in one frame act once";
  // A negative scroll means the previous weapon and the button the next. From 2, obeying both
  // would stay at 2 and obeying the button would give 3, so 1 shows that the scroll won.
  touches.Scroll(-1.0f);
  touches.Tap("NextWeapon");
  Tick();
  EXPECT_EQ(inHand(), 1) << "the previous one wins";
}

TEST_F(PlayerInputTest, WithoutAnInventoryOnlyUnarmedCanBeChosen) {
  shooter::Gun& gun = Arm(motor);
  // Kept as a copy, because the inventory that lists the weapon is destroyed on the next line.
  WeaponDescription held = motor.Weapon();
  engine::DestroyImmediate(inventory);
  // The input is replaced as well, so that the new one starts on a character that has no
  // inventory. The fixture's inventory and input references are dead from here on.
  engine::DestroyImmediate(*motor.GetComponent<KX_ThirdPersonInput_ForVPad>());
  motor.sceneObject().AddComponent<KX_ThirdPersonInput_ForVPad>();
  touches.KeyDown(kKey3);
  Tick();
  EXPECT_TRUE(motor.IsEquipped() && motor.Weapon().IsTheSame(held)) << &gun;
  touches.KeyUp(kKey3);
  touches.Tap("NextWeapon");
  Tick();
  EXPECT_TRUE(motor.IsEquipped()) << "cycling towards a weapon does nothing";
  // Unarmed needs no inventory entry, so key 1 still works.
  touches.KeyDown(kKey1);
  Tick();
  EXPECT_FALSE(motor.IsEquipped());
}

TEST_F(PlayerInputTest, BlockHoldsFromItsPressToItsRelease) {
  touches.Tap("Block");
  Tick();
  EXPECT_TRUE(control.BlockInput) << "a tap is a press of its frame";
  Tick();
  EXPECT_FALSE(control.BlockInput) << "and its release comes in the next: the block is off again";
  touches.Press("Block");
  Tick(3);
  EXPECT_TRUE(control.BlockInput);
  touches.Release("Block");
  Tick();
  EXPECT_FALSE(control.BlockInput);
}

TEST_F(PlayerInputTest, AGrenadeIsTakenWhileHeldAndThrownOnRelease) {
  engine::SceneObject& original = world().CreateObjectIn(world().templateStore(), "Grenade");
  motor.Grenade = engine::TemplateRef(original);
  // With a count of 0 the press takes nothing, and the release must not throw or count below zero.
  motor.GrenadeCount = 0;
  touches.Press("Grenade");
  Tick(2);
  touches.Release("Grenade");
  Tick();
  EXPECT_FALSE(motor.HasGrenadeInHand()) << "none to take";
  motor.GrenadeCount = 2;
  touches.Press("Grenade");
  Tick(2);
  EXPECT_TRUE(motor.HasGrenadeInHand());
  touches.Release("Grenade");
  Tick();
  EXPECT_FALSE(motor.HasGrenadeInHand());
  EXPECT_EQ(motor.GrenadeCount, 1);
  touches.Tap("Grenade");  // as a quick key or an automated tap: taken in its frame, thrown in the next
  Tick(2);
  EXPECT_EQ(motor.GrenadeCount, 0);
}

TEST_F(PlayerInputTest, JumpingGoesTheWayTheStickPoints) {
  Tick(5);  // on the ground
  touches.Tap("Jump");
  Tick();
  EXPECT_GT(motor.velocity().y, 0.0f);
  EXPECT_NEAR(glm::length(shooter::Util::Flat(motor.velocity())), 0.0f, 1e-4f) << "straight up";
  // Time for the first jump to come down, so that the second starts from the ground.
  world().RunFor(1.5f, kFrame);
  // Facing along +z makes the stick's right the world's +x, which is what the check on the
  // velocity relies on.
  control.BodyTargetInput = {0, 1, 10};
  touches.SetAxis("Horizontal", 1.0f);
  touches.Tap("Jump");
  Tick();
  EXPECT_GT(motor.velocity().y, 0.0f);
  EXPECT_GT(motor.velocity().x, 0.0f) << "off to the right of where it faces";
}

}  // namespace
