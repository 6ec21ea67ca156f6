#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/StringMap.hpp"
#include "engine/scene/Subsystem.hpp"
#include "kits/touch/InputChange.hpp"

namespace engine {
class World;
}

namespace touch {

class DeviceInput;

// The input every reader sees in one frame: named axes, named buttons with what went down or up
// this frame, held key codes, the vertical scroll of this frame and the cursor lock state.
//
// Input sources (the scripted source; the keyboard, the mouse, the touch screen and the on-screen
// controls, which the input step takes from the platform's input devices where there are any) report
// changes whenever they happen through the Report operations; nothing they report is visible until
// the input step of the next frame takes it in, in the order it was reported. So a button counts as
// gone down for exactly the one frame after its press. A press and a release that arrive before the
// same frame are one press of that frame: the button reads down and held in it, and its release comes
// in the next frame, so that a reader of "held" (reload, a grenade) sees a quick tap as well.
//
// One world has one, made on first use by world.Get<touch::InputState>(); game code reads it
// through touch::Input. Main thread only.
class InputState final : public engine::Subsystem {
 public:
  explicit InputState(engine::World& world);
  ~InputState() override;

  // --- What this frame reads. Unknown names and codes read as 0 / not held.
  float GetAxis(std::string_view name) const;
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  bool GetKey(int keyCode) const;
  bool GetKeyDown(int keyCode) const;
  bool GetKeyUp(int keyCode) const;
  float scrollDelta() const { return scrollDelta_; }
  // Whether the player did anything at all this frame: a button or key went down, the scroll
  // turned, or an axis left its rest (beyond `dead`).
  bool AnyInput(float dead = 0.1f) const;
  // Looking around is allowed only while the cursor is locked; a touch screen has no cursor to
  // free, so it starts locked.
  bool cursorLocked() const { return cursorLocked_; }

  // --- The one way input sources report. Sources sharing a name share one button: a press of a
  // button already held and a release of one not held change nothing.
  void ReportPress(std::string_view name);
  void ReportRelease(std::string_view name);
  // Axes keep the last value reported until another arrives (or a reset). They have a resolution of
  // kAxisStep and a reach of kAxisReach either way: a value is rounded to the nearest step and held
  // within the reach, so that a recording holds axes as small whole numbers of steps and a replay
  // gives readers the very same floats.
  static constexpr float kAxisStep = 1.0f / 1024;
  static constexpr float kAxisReach = 16384.0f;
  void ReportAxis(std::string_view name, float value);
  void ReportKeyDown(int keyCode);
  void ReportKeyUp(int keyCode);
  // Scroll adds up until the next input step and counts for that one frame only.
  void ReportScroll(float delta);
  void ReportCursorLocked(bool locked);

  // --- Claims. A reader about to act on a button claims it for the next input step: a key bound to
  // it and to other buttons or axes then feeds the claimed bindings alone, so that one key press is
  // one action. A claim lasts for that one input step; a reader renews it every frame it still
  // holds, and one that goes away leaves none behind. Scripted presses name one button and are
  // never changed by a claim.
  void Claim(std::string_view name);
  bool claimed(std::string_view name) const { return claims_.contains(name); }

  // --- Resets, effective at once; reports not yet taken in are dropped with the state they would
  // have changed, so a stick or button held through a reset reads 0 until it is reported again.
  void ResetAxes();
  // No button or key is held and nothing went down or up; the scroll of this frame is dropped.
  void ResetButtons();

  // --- Recording and replaying. While recording, the rig keeps every change it takes in that changed
  // what readers see (a press of a held button, a release of one not held and an axis set to the value
  // it has are left out), until taken. While replaying, the input step takes in what Feed gave it
  // and nothing else: the devices and the other sources are not heard.
  void SetRecording(bool recording);
  std::vector<InputChange> TakeRecorded();
  void SetReplaying(bool replaying);
  bool replaying() const { return replaying_; }
  // What the next input step takes in, after anything fed before it.
  void Feed(const std::vector<InputChange>& changes);
  // While replaying: the names of the keys that went down on the devices since the last call (the
  // viewer's, who pauses or speeds the replay up).
  std::vector<std::string> TakeViewerKeys();

  void UpdateInput(engine::World& world) override;

 private:
  // One button or key: held, and its edges of the current frame.
  struct Switch {
    bool held = false;
    bool down = false;
    bool up = false;
  };

  using Report = InputChange;

  template <class V>
  using ByName = engine::StringHashMap<V>;

  static bool Press(Switch& button);
  static bool Release(Switch& button);
  const Switch* FindButton(std::string_view name) const;
  const Switch* FindKey(int keyCode) const;
  // Whether the report changed anything.
  bool TakeIn(const Report& report);
  void ClearEdges();
  // Releases of buttons and keys that went down in the frame they were let go in.
  void TakeInLateReleases();

  ByName<float> axes_;
  ByName<Switch> buttons_;
  std::unordered_map<int, Switch> keys_;
  float scrollDelta_ = 0.0f;
  bool cursorLocked_ = true;
  std::vector<Report> pending_;
  std::vector<Report> fed_;
  std::vector<Report> recorded_;
  std::vector<std::string> viewerKeys_;
  bool recording_ = false;
  bool replaying_ = false;
  // Releases held over to the next input step.
  std::vector<Report> lateReleases_;
  engine::StringHashSet claims_;
  std::unique_ptr<DeviceInput> devices_;  // made when the platform has input devices
};

}  // namespace touch
