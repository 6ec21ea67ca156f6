// The fight on a phone: fingers alone on the on-screen controls, and the controls laid out on the
// screens of phones, inside the part a notch leaves whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/Scenes.hpp"
#include "engine/input/InputDevices.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/UIOrder.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/Skirmish/KX_ThirdPersonInput_ForVPad.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/level/LevelTestKit.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/ThirdPersonCamera.hpp"
#include "kits/touch/InputState.hpp"
#include "kits/touch/TouchControl.hpp"

namespace {

using Kind = engine::DeviceEvent::Kind;

// Drives the arena with raw pointer events and no scripted input, so a test covers the whole way
// from a finger's report through the controls to the player.
class TouchScreenTest : public GameTest {
 protected:
  void LoadTheArena() {
    world().Get<touch::InputState>();  // takes the devices in, as a window's game does
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("ChallengeMode"), nullptr);
    Tick();
    ASSERT_EQ(LevelManager::Instance().currentState, LevelStates::GamePlay);
  }
  // A report is only queued with the devices here; the tests follow it with a Tick before they
  // look for its effect. The finger number ties a down, its moves and its up together.
  void Finger(Kind kind, int finger, glm::vec2 at) {
    engine::DeviceEvent event;
    event.kind = kind;
    event.pointer = finger;
    event.position = at;
    world().Get<engine::InputDevices>().Report(event);
  }
  // The rectangle is worked out for the screen's present size, so one kept across a SetSize no
  // longer fits.
  engine::Rect RectOf(const char* control) {
    auto* element = leveltest::Find(world(), control).GetComponent<touch::TouchControl>();
    return element->ScreenRect(glm::vec2(world().Get<engine::Screen>().size()));
  }
  // The tag is read from the root object because the motor may sit on a child. A reference cannot
  // be null, so a scene without a player throws, which fails the test.
  shooter::CharacterMotor& Player() {
    for (shooter::CharacterMotor* motor : world().FindAll<shooter::CharacterMotor>()) {
      if (motor->transform().root().sceneObject().CompareTag("Player")) return *motor;
    }
    throw std::runtime_error("no player");
  }
};

TEST_F(TouchScreenTest, ThreeFingersAtOnceMoveLookAndFire) {
  LoadTheArena();
  Tick(10);  // the player takes up a gun
  shooter::CharacterMotor& player = Player();
  shooter::ThirdPersonCamera& camera =
      *world().FindFirst<Harrowdale::Skirmish::KX_ThirdPersonInput_ForVPad>()->Camera();
  const glm::vec3 startedAt = player.transform().position();
  const float facing = camera.HorizontalAngle;
  ASSERT_NE(player.ActiveGun(), nullptr);
  // The gun was checked for null just above, so the count can be read; it is the mark the shots
  // are measured against.
  const int loaded = player.ActiveGun()->RoundsReady();

  // The left thumb pushes the stick forward, the right one drags across the look zone above the
  // buttons, and a third finger holds fire.
  const engine::Rect stick = RectOf("Move Stick");
  const engine::Rect look = RectOf("Look Zone");
  // Smaller y is higher on the screen: a zone starting at y 0 and 400 high gives y 100, a quarter
  // of the way down.
  const glm::vec2 lookFrom(look.center().x, look.min.y + look.size.y * 0.25f);
  // The three fingers go down before one Tick, so they arrive in the same frame and must be told
  // apart by number alone.
  Finger(Kind::PointerDown, 0, stick.center());
  Finger(Kind::PointerDown, 1, lookFrom);
  Finger(Kind::PointerDown, 2, RectOf("Fire").center());
  Tick();
  // The stick's finger moves once, to the middle of the top edge, and reports nothing more. The
  // walk has to last through the loop from that one position.
  Finger(Kind::PointerMove, 0, stick.center() - glm::vec2(0.0f, stick.size.y * 0.5f));
  for (int frame = 1; frame <= 30; ++frame) {
    // Positions are absolute, counted from where the finger went down: frame 1 is 4 pixels to the
    // right, frame 30 is 120. The height stays the same, so the drag is purely sideways.
    Finger(Kind::PointerMove, 1, lookFrom + glm::vec2(4.0f * static_cast<float>(frame), 0.0f));
    Tick();
  }
  EXPECT_GT(glm::distance(player.transform().position(), startedAt), 1.0f) << "the stick walks";
  EXPECT_GT(std::abs(camera.HorizontalAngle - facing), 5.0f) << "the drag turns the view";
  EXPECT_LT(player.ActiveGun()->RoundsReady(), loaded) << "the fire button shoots";

  // The fingers lift at (0, 0), away from their controls, so a release has to be matched by finger
  // number and not by place.
  for (int finger = 0; finger < 3; ++finger)
    Finger(Kind::PointerUp, finger, {});
  // Two frames let the releases take effect before the resting position and the round count are
  // read.
  Tick(2);
  const glm::vec3 stoppedAt = player.transform().position();
  const int left = player.ActiveGun()->RoundsReady();
  Tick(30);
  EXPECT_LT(glm::distance(player.transform().position(), stoppedAt), 0.3f) << "let go, the player stops";
  // Only a falling count means a shot; the check lets the count rise, as a reload would make it.
  EXPECT_GE(player.ActiveGun()->RoundsReady(), left) << "and stops shooting";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(TouchScreenTest, AFingerOnTheControlsDoesNothingUnderThePauseScreen) {
  LoadTheArena();
  const glm::vec2 pause = RectOf("Pause").center();
  // Down and up get a frame between them at the same spot, so the button sees a whole tap.
  Finger(Kind::PointerDown, 0, pause);
  Tick();
  Finger(Kind::PointerUp, 0, pause);
  Tick(2);
  ASSERT_EQ(LevelManager::Instance().currentState, LevelStates::Pause)
      << "the pause button is a finger's too";
  EXPECT_EQ(engine::UIOrder::TopModal(world()) != nullptr, true);
  for (touch::TouchControl* control : world().FindAll<touch::TouchControl>())
    EXPECT_FALSE(control->isActiveAndEnabled())
        << control->sceneObject().name() << " hides under the pause screen";
  const glm::vec3 at = Player().transform().position();
  const engine::Rect stick = RectOf("Move Stick");
  // A new finger pushes the stick just as in the walking test. The position is then compared
  // exactly, since even a small drift over ten frames would mean the input got through.
  Finger(Kind::PointerDown, 1, stick.center());
  Finger(Kind::PointerMove, 1, stick.center() - glm::vec2(0.0f, stick.size.y * 0.5f));
  Tick(10);
  EXPECT_EQ(Player().transform().position(), at);
}

// A phone's screen: its size, its density and the notch at each short side.
struct Phone {
  glm::ivec2 size;
  float dpi;
  // Width in pixels cut off at the left and again at the right; 0 means no notch.
  float notch;
};

// Labels a failure with its phone. The casts drop fractions, so a notch of 64.8 prints as 64.
std::string Name(const Phone& phone) {
  return std::to_string(phone.size.x) + "x" + std::to_string(phone.size.y) + " at " +
         std::to_string(static_cast<int>(phone.dpi)) + " dpi, notch " +
         std::to_string(static_cast<int>(phone.notch));
}

// The comparisons are strict, so controls that merely share an edge do not overlap: x from 0 to
// 100 and x from 100 to 200 are apart.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  constexpr float kSlack = 0.01f;  // rounding of the layout's sums
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max().x <= outer.max().x + kSlack && inner.max().y <= outer.max().y + kSlack;
}

TEST_F(TouchScreenTest, OnEveryPhoneScreenTheControlsStayInTheSafeAreaApartAndLargeEnoughToHit) {
  LoadTheArena();
  // 16:9, 19.5:9 and 20:9 at the three heights phones have, at their usual densities; with no
  // notch and with one.
  std::vector<Phone> phones;
  for (const auto& [height, dpi] :
       {std::pair{720, 270.0f}, std::pair{1080, 400.0f}, std::pair{1440, 530.0f}}) {
    // Multiplying before dividing keeps the integer widths exact: height 720 gives 1280, 1560 and
    // 1600. With two notches per size this makes 18 phones.
    for (const int width : {height * 16 / 9, height * 39 / 18, height * 20 / 9}) {
      phones.push_back({{width, height}, dpi, 0.0f});
      phones.push_back({{width, height}, dpi, static_cast<float>(height) * 0.09f});
    }
  }
  engine::Screen& screen = world().Get<engine::Screen>();
  for (const Phone& phone : phones) {
    SCOPED_TRACE(Name(phone));
    // Size, density and insets are all set before a rectangle is asked for, and the one loaded
    // arena serves every phone.
    screen.SetSize(phone.size);
    screen.SetDpi(phone.dpi);
    screen.SetSafeInsets(glm::vec4(phone.notch, 0.0f, phone.notch, 0.0f));
    const glm::vec2 size(phone.size);
    // For 1600x720 with a notch of 64.8 the safe part starts at x 64.8 and is 1470.4 wide, ending
    // at 1535.2.
    const engine::Rect safe{glm::vec2(phone.notch, 0.0f), size - glm::vec2(2.0f * phone.notch, 0.0f)};
    // Needs the density set above: the same length in millimetres takes more pixels on a denser
    // screen.
    const float smallest = touch::TouchControl::kMinimumTargetMillimetres * screen.pixelsPerMillimetre();
    std::vector<std::pair<std::string, engine::Rect>> targets;
    for (touch::TouchControl* control : world().FindAll<touch::TouchControl>()) {
      const std::string name = control->sceneObject().name();
      const engine::Rect rect = control->ScreenRect(size);
      EXPECT_TRUE(Inside(rect, safe)) << name << " leaves the safe area";
      // A control that is no target must still keep to the safe area, but may be small or lie
      // under others.
      if (!control->isTarget()) continue;
      EXPECT_GE(std::min(rect.size.x, rect.size.y), smallest - 0.01f)
          << name << " is smaller than a fingertip";
      // Comparing with the targets already collected, and adding this one afterwards, tests each
      // pair once and no control against itself.
      for (const auto& [other, otherRect] : targets)
        EXPECT_FALSE(Overlap(rect, otherRect)) << name << " overlaps " << other;
      targets.emplace_back(name, rect);
    }
    // Keeps the loop from passing because it found few or no targets to check.
    EXPECT_GE(targets.size(), 8u);
  }
}

}  // namespace
