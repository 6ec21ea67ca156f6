#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kits/touch/Input.hpp"
#include "kits/touch/InputRig.hpp"
#include "kits/touch/InputState.hpp"
#include "kits/touch/ScriptedInput.hpp"
#include "support/WorldTest.hpp"

namespace {

using touch::Input;

class InputStateTest : public WorldTest {
 protected:
  // "held/down/up" of a button as one word per frame, so a sequence of frames reads at a glance.
  static std::string Button(const char* name) {
    std::string seen;
    seen += Input::GetButton(name) ? 'H' : '-';
    seen += Input::GetButtonDown(name) ? 'D' : '-';
    seen += Input::GetButtonUp(name) ? 'U' : '-';
    return seen;
  }

  touch::ScriptedInput input{world()};
};

TEST_F(InputStateTest, ButtonGoesDownForOneFrameStaysHeldAndGoesUpForOneFrame) {
  std::vector<std::string> frames;
  input.Press("Jump");
  frames.push_back(Button("Jump"));  // reported, not yet taken in
  Tick();
  frames.push_back(Button("Jump"));
  Tick();
  frames.push_back(Button("Jump"));
  input.Press("Jump");  // already held: no second edge
  Tick();
  frames.push_back(Button("Jump"));
  input.Release("Jump");
  Tick();
  frames.push_back(Button("Jump"));
  Tick();
  frames.push_back(Button("Jump"));
  EXPECT_EQ(frames, (std::vector<std::string>{"---", "HD-", "H--", "H--", "--U", "---"}));
}

// A quick tap is one press of its frame: held and down in it, up in the next, so that readers of
// "held" (reload, taking a grenade) see it as well as readers of "down".
TEST_F(InputStateTest, PressAndReleaseBeforeOneFrameAreOnePressOfThatFrame) {
  auto& state = world().Get<touch::InputState>();
  input.Tap("Block");
  input.Release("Fire");  // never pressed: no edge
  input.Press("Melee");
  input.Release("Melee");
  input.Press("Melee");  // down again before the frame: stays held
  state.ReportKeyDown('r');
  state.ReportKeyUp('r');
  Tick();
  EXPECT_EQ(Button("Block"), "HD-");
  EXPECT_EQ(Button("Fire"), "---");
  EXPECT_EQ(Button("Melee"), "HD-");
  EXPECT_TRUE(state.GetKey('r') && state.GetKeyDown('r'));
  Tick();
  EXPECT_EQ(Button("Block"), "--U");
  EXPECT_EQ(Button("Melee"), "H--");
  EXPECT_TRUE(!state.GetKey('r') && state.GetKeyUp('r'));
  Tick();
  EXPECT_EQ(Button("Block"), "---");

  input.Tap("Block");
  state.ResetButtons();  // a reset drops the release held over with the press
  Tick();
  EXPECT_EQ(Button("Block"), "---");
}

TEST_F(InputStateTest, AxesKeepTheirLastValueAndUnknownNamesReadZero) {
  input.SetAxis("Horizontal", 0.25f);
  input.SetAxis("Horizontal", -0.5f);
  input.SetAxis("Vertical", 1.0f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  Tick();
  EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
  Tick(3);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
  EXPECT_EQ(Input::GetAxis("vertical"), 0.0f);  // names are exact
  EXPECT_EQ(Input::GetAxis("Nothing"), 0.0f);
  EXPECT_EQ(Button("Nothing"), "---");
  EXPECT_FALSE(Input::GetKey(12345));
}

TEST_F(InputStateTest, KeysAreHeldFromDownToUp) {
  input.KeyDown(50);          // digit 2
  input.KeyDown(1073741906);  // any code, such as a keyboard's arrow key
  Tick();
  EXPECT_TRUE(Input::GetKey(50));
  EXPECT_TRUE(Input::GetKeyDown(50));
  EXPECT_TRUE(Input::GetKey(1073741906));
  EXPECT_FALSE(Input::GetKey(49));
  Tick();
  EXPECT_TRUE(Input::GetKey(50));
  EXPECT_FALSE(Input::GetKeyDown(50));
  input.KeyUp(50);
  Tick();
  EXPECT_FALSE(Input::GetKey(50));
  EXPECT_TRUE(Input::GetKeyUp(50));
}

TEST_F(InputStateTest, ScrollAddsUpAndCountsForOneFrameOnly) {
  input.Scroll(1.0f);
  input.Scroll(0.5f);
  Tick();
  EXPECT_EQ(Input::ScrollDelta(), 1.5f);
  Tick();
  EXPECT_EQ(Input::ScrollDelta(), 0.0f);
}

TEST_F(InputStateTest, CursorStartsLockedAndFollowsReports) {
  EXPECT_TRUE(Input::CursorLocked());
  input.SetCursorLocked(false);
  Tick();
  EXPECT_FALSE(Input::CursorLocked());
}

TEST_F(InputStateTest, RigResetsClearHeldSticksAndButtonsUntilReportedAgain) {
  auto& rig = world().CreateObject("Rig").AddComponent<touch::InputRig>();
  input.SetAxis("Horizontal", 0.8f);
  input.Press("Crouch");
  input.KeyDown(51);
  Tick();
  input.Press("Jump");  // reported before the reset: dropped with it
  input.SetAxis("Vertical", 1.0f);
  rig.ResetAllAxes();
  rig.ResetState();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Button("Crouch"), "---");
  EXPECT_FALSE(Input::GetKey(51));

  Tick(2);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(Button("Jump"), "---");
  EXPECT_EQ(Button("Crouch"), "---");

  input.Release("Crouch");  // the finger lifts after the reset: no edge, it was not held any more
  input.SetAxis("Horizontal", 0.3f);
  input.Press("Jump");
  Tick();
  EXPECT_EQ(Button("Crouch"), "---");
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.3f);
  EXPECT_EQ(Button("Jump"), "HD-");
}

TEST_F(InputStateTest, ResetInTheMiddleOfAFrameClearsThatFramesEdges) {
  auto& rig = world().CreateObject("Rig").AddComponent<touch::InputRig>();
  input.Tap("Grenade");
  input.Scroll(-1.0f);
  Tick();
  rig.ResetState();
  EXPECT_EQ(Button("Grenade"), "---");
  EXPECT_EQ(Input::ScrollDelta(), 0.0f);
}

}  // namespace
