#include <gtest/gtest.h>

#include <functional>
#include <limits>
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
    // Reads \"HD-\" in the frame a button goes down, \"H--\" while it stays held and \"--U\" in
    // the frame it is let go.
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
  // Replaces the 0.25 reported before it in the same frame; axis values do not add up as scrolling
  // does.
  input.SetAxis("Horizontal", -0.5f);
  input.SetAxis("Vertical", 1.0f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  Tick();
  EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
  // Nothing is reported in these frames, and the axis must not fall back to 0.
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
  // Joins the 1.0 of the same frame, so that quick turns of the wheel are not lost.
  input.Scroll(0.5f);
  Tick();
  EXPECT_EQ(Input::ScrollDelta(), 1.5f);
  Tick();
  EXPECT_EQ(Input::ScrollDelta(), 0.0f);
}

TEST_F(InputStateTest, CursorStartsLockedAndFollowsReports) {
  // Read before any frame has run and before anything was reported.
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
  input.SetAxis("Horizontal", 0.375f);
  input.Press("Jump");
  Tick();
  EXPECT_EQ(Button("Crouch"), "---");
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.375f);
  EXPECT_EQ(Button("Jump"), "HD-");
}

TEST_F(InputStateTest, ResetInTheMiddleOfAFrameClearsThatFramesEdges) {
  auto& rig = world().CreateObject("Rig").AddComponent<touch::InputRig>();
  input.Tap("Grenade");
  input.Scroll(-1.0f);
  Tick();
  // ResetState alone clears the edges and the scrolling that this frame had already taken in.
  rig.ResetState();
  EXPECT_EQ(Button("Grenade"), "---");
  EXPECT_EQ(Input::ScrollDelta(), 0.0f);
}

TEST_F(InputStateTest, AxesAreHeldToTheRigsStepsAndReach) {
  using touch::InputState;
  struct Case {
    float reported;
    float read;
  };
  const Case cases[] = {
      {0.3f, 307.0f / 1024},  // to the nearest step
      {-0.00048f, -0.0f},     // less than half a step
      {1e9f, InputState::kAxisReach},
      {-1e9f, -InputState::kAxisReach},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f},
      {std::numeric_limits<float>::infinity(), 0.0f},
  };
  for (const Case& c : cases) {
    input.SetAxis("Mouse X", c.reported);
    Tick();
    EXPECT_EQ(Input::GetAxis("Mouse X"), c.read) << c.reported;
  }
}

TEST_F(InputStateTest, ARecordingOfWhatChangedReplaysTheSameReadsAndAReplayHearsNothingElse) {
  auto& state = world().Get<touch::InputState>();
  state.SetRecording(true);
  // Per frame: what the sources report, and what the readers see after it.
  const std::vector<std::function<void()>> frames = {
      [&] {
        input.Press("Jump");
        input.SetAxis("Horizontal", 0.5f);
        input.KeyDown(51);
      },
      [&] {  // nothing that changes anything
        input.Press("Jump");
        input.SetAxis("Horizontal", 0.5f);
        input.Release("Fire");
      },
      [&] {
        input.Tap("Fire");
        input.Release("Jump");
        input.Scroll(-1.0f);
        input.SetCursorLocked(false);
      },
      [&] {
        input.SetAxis("Horizontal", -0.25f);
        input.KeyUp(51);
      },
  };
  std::vector<std::vector<touch::InputChange>> recorded;
  std::vector<std::string> seen;
  auto look = [&] {
    return Button("Jump") + Button("Fire") + std::to_string(Input::GetAxis("Horizontal")) +
           (Input::GetKey(51) ? "k" : "-") + std::to_string(Input::ScrollDelta()) +
           (Input::CursorLocked() ? "L" : "-");
  };
  for (const auto& report : frames) {
    report();
    Tick();
    recorded.push_back(state.TakeRecorded());
    seen.push_back(look());
  }
  EXPECT_EQ(recorded[0].size(), 3u);
  EXPECT_TRUE(recorded[1].empty()) << "a press of a held button, the same axis value, a release of nothing";
  EXPECT_EQ(recorded[2].size(), 5u);

  // A fresh world fed the recording reads the same, whatever its own sources say meanwhile.
  RestartWorld({});
  touch::ScriptedInput other{world()};
  auto& replayed = world().Get<touch::InputState>();
  replayed.SetReplaying(true);
  for (size_t frame = 0; frame < frames.size(); ++frame) {
    other.Press("Fire");
    other.SetAxis("Vertical", 1.0f);
    replayed.Feed(recorded[frame]);
    Tick();
    EXPECT_EQ(look(), seen[frame]) << "frame " << frame;
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  }
}

}  // namespace
