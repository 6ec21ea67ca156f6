// Keyboard, mouse and touch screen as the platform reports them, through the shipped bindings and
// the on-screen controls, into the rig's named axes and buttons.
#include <gtest/gtest.h>

#include "engine/input/InputDevices.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "kits/touch/FlyCamera.hpp"
#include "kits/touch/Input.hpp"
#include "kits/touch/InputRig.hpp"
#include "kits/touch/InputState.hpp"
#include "kits/touch/TouchButton.hpp"
#include "kits/touch/TouchLookZone.hpp"
#include "kits/touch/TouchStick.hpp"
#include "kits/touch/TouchTypes.hpp"
#include "support/ContentTest.hpp"
#include "support/WorldTest.hpp"

namespace {

using engine::DeviceEvent;
using touch::Input;
using Kind = engine::DeviceEvent::Kind;

class DeviceInputTest : public WorldTest {
 protected:
  // Device events are queued by the helpers below and reach the named axes and buttons at the next
  // tick, so each test reports first, ticks, and then reads Input.
  DeviceInputTest() {
    touch::RegisterTypes(world().Get<engine::TypeRegistry>());
    world().Get<touch::InputState>();  // takes the devices in from the first frame on, as the game's does
  }

  engine::InputDevices& devices() { return world().Get<engine::InputDevices>(); }
  // Keys and mouse buttons are told apart by name, and the bindings go by that name; the code only
  // serves the direct key queries.
  void Report(Kind kind, std::string name = {}, int code = 0) {
    DeviceEvent event;
    event.kind = kind;
    event.name = std::move(name);
    event.code = code;
    devices().Report(event);
  }
  void Key(const char* name, bool down, int code = 0) {
    Report(down ? Kind::KeyDown : Kind::KeyUp, name, code);
  }
  // The pointer number keeps fingers apart: a move or a lift belongs to the control that took the
  // same number on its way down. The mouse has a number of its own, kMousePointer.
  void Pointer(Kind kind, glm::vec2 at, int pointer = 0) {
    DeviceEvent event;
    event.kind = kind;
    event.position = at;
    event.pointer = pointer;
    devices().Report(event);
  }
  void Motion(glm::vec2 delta) {
    DeviceEvent event;
    event.kind = Kind::MouseMotion;
    event.delta = delta;
    devices().Report(event);
  }
  // The platform's answer that the cursor is now locked or free. The wish for it goes the other
  // way, out through TakeCursorLockRequest.
  void Locked(bool locked) {
    DeviceEvent event;
    event.kind = Kind::CursorLocked;
    event.locked = locked;
    devices().Report(event);
  }
  // A control laid out at the upper-left corner of the 1280 x 720 screen, at the reference scale.
  template <class T>
  T& Control(glm::vec2 position, glm::vec2 size) {
    engine::SceneObject& object = world().CreateObject("Control");
    // Kept inactive until the layout is filled in, so the control wakes with its final place and
    // size instead of the defaults.
    object.SetActive(false);
    auto& control = object.AddComponent<T>();
    // With anchor and pivot at zero, the position is the control's own upper-left corner: {100,
    // 400} with size {200, 200} covers x 100 to 300 and y 400 to 600.
    control.layout.anchor = control.layout.pivot = glm::vec2(0.0f);
    control.layout.position = position;
    control.layout.size = size;
    object.SetActive(true);
    return control;
  }
  // A live rig stands for play being under way; clicks ask for the cursor lock only while there is
  // one.
  void MakeRig() { world().CreateObject("Rig").AddComponent<touch::InputRig>(); }
};

TEST_F(DeviceInputTest, KeysHoldTheButtonsAndPushTheAxesTheBindingsName) {
  Key("Space", true);
  Key("W", true);
  Key("D", true);
  Tick();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);

  // Jump must stay held but not count as pressed again.
  Key("Space", true);  // the key repeating while held
  // S now works against W and Up, and the sum is 1 + 1 - 1 = 1. Once W and Up are let go below, S
  // alone leaves -1.
  Key("S", true);
  Key("Up", true);  // a second key for forward: still within -1..1
  Tick();
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);

  Key("Space", false);
  Key("W", false);
  Key("Up", false);
  Key("Escape", true);
  Tick();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
  EXPECT_GT(Input::GetAxis("Pause"), 0.0f) << "Escape is the pause control";
  Key("Escape", false);
  Tick();
  EXPECT_EQ(Input::GetAxis("Pause"), 0.0f);
}

TEST_F(DeviceInputTest, KeysAlsoReportTheirCodesAndUnboundKeysDoNothingElse) {
  // 51 is the character code of '3'. The code queries need no binding, and a key without one is
  // not an error.
  Key("3", true, 51);
  Key("Z", true, 'z');
  Tick();
  EXPECT_TRUE(Input::GetKeyDown(51));
  EXPECT_TRUE(Input::GetKey('z'));
  Key("3", false, 51);
  Tick();
  EXPECT_TRUE(Input::GetKeyUp(51));
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

// Return is bound to "MenuSubmit" and "SelectCharacter", Down to "MenuNext" and the "Vertical" axis.
TEST_F(DeviceInputTest, AKeyFeedsAClaimedButtonAloneForThePressTheClaimWasMadeFor) {
  touch::InputState& input = world().Get<touch::InputState>();
  Key("Return", true);
  Tick();
  EXPECT_TRUE(Input::GetButtonDown("MenuSubmit"));
  EXPECT_TRUE(Input::GetButtonDown("SelectCharacter")) << "nothing claimed: every binding";
  Key("Return", false);
  Tick();

  // Claims are made before the step in which the keys go down. Return then feeds MenuSubmit alone
  // and Down feeds MenuNext alone, and their other bindings stay untouched.
  input.Claim("MenuSubmit");
  input.Claim("MenuNext");
  Key("Return", true);
  Key("Down", true);
  Tick();
  EXPECT_TRUE(Input::GetButtonDown("MenuSubmit"));
  EXPECT_FALSE(Input::GetButton("SelectCharacter"));
  EXPECT_TRUE(Input::GetButtonDown("MenuNext"));
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f) << "an axis of the key is passed over too";

  // What a key feeds is settled when it goes down. This late claim changes nothing, so
  // SelectCharacter, never pressed by this Return, must not report a release.
  input.Claim("SelectCharacter");  // claimed since the press: the release lets go of what it fed
  Key("Return", false);
  Tick();
  EXPECT_TRUE(Input::GetButtonUp("MenuSubmit"));
  EXPECT_FALSE(Input::GetButtonUp("SelectCharacter"));

  // Nothing is pressed in the step this claim covers, so the Return that follows it reaches all of
  // its bindings again.
  input.Claim("MenuSubmit");
  Tick();  // the claim lapses with the input step it was made for
  Key("Return", true);
  Tick();
  EXPECT_TRUE(Input::GetButtonDown("SelectCharacter"));
  EXPECT_TRUE(Input::GetButton("MenuNext")) << "Down is still held";
}

TEST_F(DeviceInputTest, MouseButtonsAndLookCountOnlyWhileTheCursorIsLocked) {
  // Pressed with a free cursor, this button is ignored for good: it has to be reported again after
  // the lock before it counts.
  Report(Kind::MouseButtonDown, "Left");
  Motion({50, 0});
  Tick();
  EXPECT_EQ(Input::GetAxis("Fire"), 0.0f) << "a free cursor does not fire";
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);

  Locked(true);
  Report(Kind::MouseButtonDown, "Left");
  Report(Kind::MouseButtonDown, "Right");
  // Motions within one frame add up: 30 + 20 = 50 pixels across give 5 axis units. Screen y grows
  // downwards, so -10 pixels come out as +1.
  Motion({30, -10});
  Motion({20, 0});
  Tick();
  EXPECT_TRUE(Input::CursorLocked());
  EXPECT_GT(Input::GetAxis("Fire"), 0.0f);
  EXPECT_GT(Input::GetAxis("Zoom"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f) << "50 pixels at 0.1 an axis unit";
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.0f) << "moved up";
  Tick();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "a frame without movement looks nowhere";

  // No button release was reported, so losing the lock itself has to let go of both buttons.
  Locked(false);  // the focus went, say: nothing stays held
  Tick();
  EXPECT_FALSE(Input::CursorLocked());
  EXPECT_EQ(Input::GetAxis("Fire"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Zoom"), 0.0f);
}

TEST_F(DeviceInputTest, AClickIntoThePlayLocksTheCursorAndEscapeOrTheRigGoingFreesIt) {
  // There is no rig yet, so the click belongs to a menu.
  Pointer(Kind::PointerDown, {600, 300}, DeviceEvent::kMousePointer);
  Tick();
  EXPECT_FALSE(devices().TakeCursorLockRequest()) << "no play controls live: a menu keeps its cursor";

  MakeRig();
  Pointer(Kind::PointerDown, {600, 300}, DeviceEvent::kMousePointer);
  Tick();
  // True asks the platform to lock the cursor, false to free it.
  EXPECT_EQ(devices().TakeCursorLockRequest(), true);
  // The platform confirms the lock before Escape is pressed; the request alone does not make the
  // cursor locked.
  Locked(true);
  Key("Escape", true);
  Tick();
  EXPECT_EQ(devices().TakeCursorLockRequest(), false);

  // Locked again, so that the next request to free the cursor can only come from the rig being
  // switched off.
  Locked(true);
  Tick();
  world().FindFirst<touch::InputRig>()->sceneObject().SetActive(false);
  Tick();
  EXPECT_EQ(devices().TakeCursorLockRequest(), false) << "no play controls any more";
}

TEST_F(DeviceInputTest, AStickHeldAndPushedSetsItsAxesAndGoesBackWhenLetGo) {
  auto& stick = Control<touch::TouchStick>({100, 400}, {200, 200});  // centre (200, 500), reach 100
  // 50 pixels right of the centre with a reach of 100 gives (250 - 200) / 100 = 0.5.
  Pointer(Kind::PointerDown, {250, 500});
  Tick();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
  // 200 pixels above the centre would be 2, so the value is cut to 1. The stick keeps following
  // the finger by its pointer number although it has left the area.
  Pointer(Kind::PointerMove, {200, 300});  // far past the top edge, off the stick: still its finger
  Tick();
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f) << "up is positive, at most 1";
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-6f);
  // 5 of 100 is a push of 0.05, which counts as none at all: the value is exactly zero and not
  // merely small.
  Pointer(Kind::PointerMove, {205, 500});  // within the dead zone
  Tick();
  EXPECT_EQ(stick.value(), glm::vec2(0.0f));
  // The push to -0.8 and the lift fall in one frame, and the axis already reads 0 there. A stick
  // does not hold its last push for a frame the way a tapped button does.
  Pointer(Kind::PointerMove, {120, 500});
  Pointer(Kind::PointerUp, {120, 500});
  Tick();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(stick.held());
}

TEST_F(DeviceInputTest, TwoFingersHoldTwoControlsAtOnce) {
  Control<touch::TouchStick>({0, 0}, {200, 200});
  auto& fire = Control<touch::TouchButton>({1000, 500}, {100, 100});
  fire.axis = "Fire";
  auto& jump = Control<touch::TouchButton>({1000, 300}, {100, 100});
  jump.button = "Jump";
  // The stick's centre is (100, 100), so its top edge at y = 0 is a full push up.
  Pointer(Kind::PointerDown, {100, 0}, 0);
  Pointer(Kind::PointerDown, {1050, 550}, 1);
  Pointer(Kind::PointerDown, {1050, 350}, 2);
  Tick();
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
  EXPECT_GT(Input::GetAxis("Fire"), 0.0f);
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::CursorLocked()) << "a touch screen looks around without a cursor to lock";
  // Lifts pointer 1 only; pointers 0 and 2 stay down, so the stick and Jump must not change.
  Pointer(Kind::PointerUp, {1050, 550}, 1);
  Tick();
  EXPECT_EQ(Input::GetAxis("Fire"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f) << "the other finger still holds the stick";
  EXPECT_TRUE(Input::GetButton("Jump"));
}

TEST_F(DeviceInputTest, AControlThatGoesAwayWhileHeldLetsGo) {
  auto& jump = Control<touch::TouchButton>({0, 0}, {100, 100});
  jump.button = "Jump";
  Pointer(Kind::PointerDown, {50, 50});
  Tick();
  EXPECT_TRUE(Input::GetButton("Jump"));
  // The finger is still on the screen, but a control that is gone cannot see it lifted, so it has
  // to release its button as it goes.
  jump.sceneObject().SetActive(false);
  Tick();
  EXPECT_FALSE(Input::GetButton("Jump"));
  // The real lift comes later and must not report a second release for a button that is already
  // up.
  Pointer(Kind::PointerUp, {50, 50});
  Tick();
  EXPECT_FALSE(Input::GetButtonUp("Jump"));
}

TEST_F(DeviceInputTest, TheControlOnTopTakesThePointerAndAZoneLooksByTheDrag) {
  // Covers the right half of the screen, x from 640 to 1280, so the fire button lies wholly inside
  // it.
  auto& zone = Control<touch::TouchLookZone>({640, 0}, {640, 720});
  auto& fire = Control<touch::TouchButton>({1000, 500}, {100, 100});  // over the zone
  fire.axis = "Fire";
  // This point is inside both controls and must go to the button alone, which leaves the zone free
  // for the second finger.
  Pointer(Kind::PointerDown, {1050, 550}, 0);
  Pointer(Kind::PointerDown, {800, 300}, 1);
  Tick();
  EXPECT_GT(Input::GetAxis("Fire"), 0.0f);
  EXPECT_TRUE(zone.held());
  // From (800, 300) this is 20 to the right and 10 up. Up counts as positive although screen y
  // grows downwards.
  Pointer(Kind::PointerMove, {820, 290}, 1);
  Tick();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 20.0f * zone.sensitivity);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 10.0f * zone.sensitivity);
  // The look follows the movement of the frame, not the distance from where the finger went down,
  // so a resting finger gives zero.
  Tick();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(DeviceInputTest, AMouseClickOnTheLookZoneLocksTheCursorForMouseLook) {
  MakeRig();
  auto& zone = Control<touch::TouchLookZone>({640, 0}, {640, 720});
  Pointer(Kind::PointerDown, {900, 300}, DeviceEvent::kMousePointer);
  Tick();
  // The zone is dragged by fingers only. A mouse press on it goes through to the cursor lock,
  // after which the mouse looks around by its motion.
  EXPECT_FALSE(zone.held());
  EXPECT_EQ(devices().TakeCursorLockRequest(), true);
}

TEST_F(DeviceInputTest, ControlsFollowTheScreensScale) {
  // At half scale the button's {1000, 500} and size 100 become {500, 250} and 50, with the middle
  // at (525, 275), where the second pointer goes down.
  world().Get<engine::Screen>().SetSize({640, 360});  // half the reference size
  world().Get<engine::Screen>().SetDpi(100.0f);       // coarse enough that the button is large enough there
  Control<touch::TouchButton>({1000, 500}, {100, 100}).button = "Jump";
  Pointer(Kind::PointerDown, {1050, 550});
  Tick();
  EXPECT_FALSE(Input::GetButton("Jump")) << "off this screen";
  // Needs a number of its own, as pointer 0 is still down from the miss above.
  Pointer(Kind::PointerDown, {525, 275}, 1);
  Tick();
  EXPECT_TRUE(Input::GetButton("Jump"));
}

TEST_F(DeviceInputTest, AFlyCameraLooksWithTheLockedMouseAndMovesWithTheKeys) {
  engine::SceneObject& camera = world().CreateObject("Camera");
  camera.AddComponent<touch::FlyCamera>();
  Locked(true);
  Motion({450, 0});  // 45 axis units: 90 degrees at the default turn speed
  // W is down for one frame only, the same one in which the camera turns, so it has to move along
  // +x, the direction after the turn.
  Key("W", true);
  Tick();
  EXPECT_NEAR(camera.transform().forward().x, 1.0f, 1e-4f) << "turned right";
  Key("W", false);
  world().RunFor(1.0f, kFrame);
  EXPECT_GT(camera.transform().position().x, 0.0f) << "moved along where it looked";
  EXPECT_NEAR(camera.transform().position().y, 0.0f, 1e-5f) << "over the ground, not into it";
}

// A key tapped faster than a frame, as `xdotool key r` does: one press of that frame, for the button,
// the axis and the on-screen control alike.
TEST_F(DeviceInputTest, AKeyOrControlLetGoInTheFrameItWentDownCountsForThatFrame) {
  MakeRig();
  touch::TouchButton& fire = Control<touch::TouchButton>({100.0f, 100.0f}, {100.0f, 100.0f});
  fire.button = "Melee";
  fire.axis = "Fire";
  // Both events are in before the tick. Reading only the state left at the end of the frame would
  // miss the press altogether.
  Key("R", true, 'r');
  Key("R", false, 'r');
  Key("Escape", true);
  Key("Escape", false);
  Pointer(Kind::PointerDown, {150.0f, 150.0f});
  Pointer(Kind::PointerUp, {150.0f, 150.0f});
  Tick();
  EXPECT_TRUE(Input::GetButton("Reload") && Input::GetButtonDown("Reload"));
  EXPECT_TRUE(Input::GetKey('r'));
  EXPECT_GT(Input::GetAxis("Pause"), 0.0f);
  EXPECT_TRUE(Input::GetButton("Melee"));
  EXPECT_GT(Input::GetAxis("Fire"), 0.0f);
  // The release is put off to this frame, so the tap lasts exactly one frame for the button, the
  // axis and the on-screen control.
  Tick();
  EXPECT_TRUE(!Input::GetButton("Reload") && Input::GetButtonUp("Reload"));
  EXPECT_EQ(Input::GetAxis("Pause"), 0.0f);
  EXPECT_TRUE(Input::GetButtonUp("Melee"));
  EXPECT_EQ(Input::GetAxis("Fire"), 0.0f);
}

// Starts from content that the test writes itself, so the bindings can be wrong or absent.
class MissingBindingsTest : public ContentTest {};

TEST_F(MissingBindingsTest, AKeyThePlatformDoesNotNameIsAnErrorNamingTheEntry) {
  // Three names here are unknown to the platform: "Page Down", "Wheel" and "Esc". Each must give
  // its own error, in the order of the entries, without spoiling the valid Space entry beside
  // them.
  Write("Resources/Input/Bindings.json", R"({"type": "InputBindings", "fields": {
    "keys": [{"key": "Space", "button": "Jump"}, {"key": "Page Down", "button": "NextCharacter"}],
    "mouseButtons": [{"key": "Wheel", "axis": "Fire"}], "unlockKey": "Esc"}})");
  // Comes before the input state is made, as the bindings are stored under a type name that has to
  // be known when they are read.
  touch::RegisterTypes(world().Get<engine::TypeRegistry>());
  world().Get<touch::InputState>();
  world().Get<engine::InputDevices>().Report({DeviceEvent::Kind::KeyDown, "Space", ' '});
  Tick();
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  // An assertion that ends the test, because the lines below read the errors by index.
  ASSERT_EQ(errors.size(), 3u) << testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("keys[1].key"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("'Page Down'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("'PageDown'"), std::string::npos) << "the names it could be: " << errors[0];
  EXPECT_NE(errors[1].find("mouseButtons[0].key"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("unlockKey"), std::string::npos) << errors[2];
  EXPECT_TRUE(Input::GetButton("Jump")) << "the good entries work";
}

TEST_F(MissingBindingsTest, WithoutTheBindingsFileKeysDoNothingAfterOneErrorLine) {
  world().Get<touch::InputState>();
  world().Get<engine::InputDevices>().Report({DeviceEvent::Kind::KeyDown, "Space", ' '});
  // Three frames but a single error: the missing file is reported once and not again in each
  // frame.
  Tick(3);
  EXPECT_FALSE(Input::GetButton("Jump"));
  // The code query works without bindings, so the event itself did arrive and only the named
  // button is missing.
  EXPECT_TRUE(Input::GetKey(' '));
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u);
}

}  // namespace
