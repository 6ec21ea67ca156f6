/*
 * Collects what input sources report and turns it, once per input step, into the state readers see
 * for that frame. The Report operations only append to pending_. UpdateInput wipes the last
 * frame's edges, lets the devices add their reports, applies the releases held over, then gives
 * each queued report to TakeIn, whose result decides what is recorded. While replaying, fed_
 * stands in for pending_ on the same path. Between steps, only the resets change what the reading
 * methods return.
 */
#include "kits/touch/InputState.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/input/InputDevices.hpp"
#include "engine/scene/World.hpp"
#include "kits/touch/DeviceInput.hpp"

namespace touch {

InputState::InputState(engine::World&) {}

InputState::~InputState() = default;

// --- Reading

float InputState::GetAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

bool InputState::GetButton(std::string_view name) const {
  const Switch* button = FindButton(name);
  return button != nullptr && button->held;
}

bool InputState::GetButtonDown(std::string_view name) const {
  const Switch* button = FindButton(name);
  return button != nullptr && button->down;
}

bool InputState::GetButtonUp(std::string_view name) const {
  const Switch* button = FindButton(name);
  return button != nullptr && button->up;
}

bool InputState::GetKey(int keyCode) const {
  const Switch* key = FindKey(keyCode);
  return key != nullptr && key->held;
}

bool InputState::GetKeyDown(int keyCode) const {
  const Switch* key = FindKey(keyCode);
  return key != nullptr && key->down;
}

bool InputState::GetKeyUp(int keyCode) const {
  const Switch* key = FindKey(keyCode);
  return key != nullptr && key->up;
}

// Only a press in this frame counts, not a button still held from before. An axis at exactly dead
// is still at rest.
bool InputState::AnyInput(float dead) const {
  const auto wentDown = [](const auto& each) { return each.second.down; };
  return std::any_of(buttons_.begin(), buttons_.end(), wentDown) ||
         std::any_of(keys_.begin(), keys_.end(), wentDown) || scrollDelta_ != 0.0f ||
         std::any_of(axes_.begin(), axes_.end(),
                     [dead](const auto& axis) { return std::abs(axis.second) > dead; });
}

const InputState::Switch* InputState::FindButton(std::string_view name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : &it->second;
}

const InputState::Switch* InputState::FindKey(int keyCode) const {
  auto it = keys_.find(keyCode);
  return it == keys_.end() ? nullptr : &it->second;
}

// --- Reporting

void InputState::ReportPress(std::string_view name) {
  pending_.push_back({Report::Kind::Press, std::string(name)});
}

void InputState::ReportRelease(std::string_view name) {
  pending_.push_back({Report::Kind::Release, std::string(name)});
}

void InputState::ReportAxis(std::string_view name, float value) {
  // A device that reports garbage must not leave a stick stuck at a value nothing can compare.
  const float held = std::isfinite(value) ? std::clamp(value, -kAxisReach, kAxisReach) : 0.0f;
  // Scaling by 1024 is exact in binary, so the result is a whole number of steps: 0.3 becomes
  // 307.2, rounds to 307 and is held as 0.2998046875. Full reach is 16384 * 1024 = 2^24 steps, up
  // to which a float holds every whole number.
  pending_.push_back({Report::Kind::Axis, std::string(name), 0, std::round(held / kAxisStep) * kAxisStep});
}

void InputState::ReportKeyDown(int keyCode) {
  pending_.push_back({Report::Kind::KeyDown, {}, keyCode});
}

void InputState::ReportKeyUp(int keyCode) {
  pending_.push_back({Report::Kind::KeyUp, {}, keyCode});
}

void InputState::ReportScroll(float delta) {
  if (std::isfinite(delta)) pending_.push_back({Report::Kind::Scroll, {}, 0, delta});
}

void InputState::ReportCursorLocked(bool locked) {
  pending_.push_back({Report::Kind::CursorLock, {}, 0, 0.0f, locked});
}

void InputState::Claim(std::string_view name) {
  claims_.emplace(name);
}

// --- Resets

void InputState::ResetAxes() {
  axes_.clear();
  std::erase_if(pending_, [](const Report& report) { return report.kind == Report::Kind::Axis; });
}

void InputState::ResetButtons() {
  buttons_.clear();
  keys_.clear();
  lateReleases_.clear();
  scrollDelta_ = 0.0f;
  // Cursor lock reports stay queued because this reset leaves cursorLocked_ alone, and axis
  // reports are left to ResetAxes.
  std::erase_if(pending_, [](const Report& report) {
    return report.kind != Report::Kind::Axis && report.kind != Report::Kind::CursorLock;
  });
}

// --- Recording and replaying

void InputState::SetRecording(bool recording) {
  recording_ = recording;
  // Starting and stopping both empty the list, so TakeRecorded must come before recording is
  // turned off.
  recorded_.clear();
}

std::vector<InputChange> InputState::TakeRecorded() {
  std::vector<InputChange> taken;
  taken.swap(recorded_);
  return taken;
}

void InputState::SetReplaying(bool replaying) {
  replaying_ = replaying;
  // Changes fed before this call are lost, so turn replaying on first and then call Feed.
  fed_.clear();
  viewerKeys_.clear();
}

void InputState::Feed(const std::vector<InputChange>& changes) {
  fed_.insert(fed_.end(), changes.begin(), changes.end());
}

std::vector<std::string> InputState::TakeViewerKeys() {
  std::vector<std::string> taken;
  taken.swap(viewerKeys_);
  return taken;
}

// --- The input step

void InputState::UpdateInput(engine::World& world) {
  ClearEdges();
  scrollDelta_ = 0.0f;
  if (engine::InputDevices* devices = world.GetSubsystem<engine::InputDevices>()) {
    if (!devices_) devices_ = std::make_unique<DeviceInput>();
    // A replay's window still delivers events; they are dropped, so that only the recording plays.
    std::vector<engine::DeviceEvent> events = devices->TakeEvents();
    // Runs before the queue is swapped out, so device reports count in this same step, and before
    // claims_ is cleared, so claims made since the last step still stand.
    if (!replaying_) devices_->Apply(world, events, *this);
    for (const engine::DeviceEvent& event : replaying_ ? events : std::vector<engine::DeviceEvent>{}) {
      if (event.kind == engine::DeviceEvent::Kind::KeyDown) viewerKeys_.push_back(event.name);
    }
  }
  claims_.clear();
  // Must come before the new reports. A button tapped last frame and pressed again now is first
  // released, then gets a fresh down edge; the other way round, the press would find it held and
  // cancel the release.
  TakeInLateReleases();
  std::vector<Report> arrived;
  arrived.swap(replaying_ ? fed_ : pending_);
  // Otherwise reports made during the replay would arrive when it ends.
  if (replaying_) pending_.clear();
  for (const Report& report : arrived) {
    if (TakeIn(report) && recording_) recorded_.push_back(report);
  }
}

void InputState::TakeInLateReleases() {
  std::vector<Report> due;
  // TakeIn may itself change lateReleases_, so the loop walks a separate list. The down edges are
  // already cleared, so these releases go through instead of being held over again.
  due.swap(lateReleases_);
  for (const Report& report : due)
    TakeIn(report);
}

void InputState::ClearEdges() {
  for (auto& [name, button] : buttons_)
    button.down = button.up = false;
  for (auto& [code, key] : keys_)
    key.down = key.up = false;
}

bool InputState::TakeIn(const Report& report) {
  switch (report.kind) {
    case Report::Kind::Press: {
      // A press after a release held over in the same frame: the button stays held.
      const size_t dropped = std::erase_if(lateReleases_, [&](const Report& late) {
        return late.kind == Report::Kind::Release && late.name == report.name;
      });
      // After press, release, press in one frame, Press finds the button held and returns false,
      // yet the dropped release is a change. Unless it is recorded, a replay would let the button
      // go in the next frame.
      return Press(buttons_[report.name]) || dropped > 0;
    }
    case Report::Kind::Release: {
      auto it = buttons_.find(report.name);
      if (it == buttons_.end()) return false;
      // Let go in the frame it went down in: held over to the next input step, so that the press is seen.
      if (it->second.down) {
        lateReleases_.push_back(report);
        return true;
      }
      return Release(it->second);
    }
    case Report::Kind::Axis: {
      // Compared by bits: a value that looks the same but is not must be recorded.
      auto [it, added] = axes_.try_emplace(report.name, report.value);
      // With == the values 0.0 and -0.0 are equal, and rounding a tiny negative value gives -0.0.
      // The first report of an axis counts as a change even when it is 0.
      if (!added && std::bit_cast<uint32_t>(it->second) == std::bit_cast<uint32_t>(report.value))
        return false;
      it->second = report.value;
      return true;
    }
    case Report::Kind::KeyDown: {
      const size_t dropped = std::erase_if(lateReleases_, [&](const Report& late) {
        return late.kind == Report::Kind::KeyUp && late.keyCode == report.keyCode;
      });
      return Press(keys_[report.keyCode]) || dropped > 0;
    }
    case Report::Kind::KeyUp: {
      auto it = keys_.find(report.keyCode);
      if (it == keys_.end()) return false;
      if (it->second.down) {
        lateReleases_.push_back(report);
        return true;
      }
      return Release(it->second);
    }
    case Report::Kind::Scroll:
      scrollDelta_ += report.value;
      return true;
    case Report::Kind::CursorLock: {
      const bool changed = cursorLocked_ != report.locked;
      cursorLocked_ = report.locked;
      return changed;
    }
  }
  return false;
}

// Leaves up alone, so a button held from before that is released and pressed again in one frame
// reads both up and down.
bool InputState::Press(Switch& button) {
  if (button.held) return false;
  button.held = true;
  button.down = true;
  return true;
}

bool InputState::Release(Switch& button) {
  if (!button.held) return false;
  button.held = false;
  button.up = true;
  return true;
}

}  // namespace touch
