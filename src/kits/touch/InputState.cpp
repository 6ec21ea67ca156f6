#include "kits/touch/InputState.hpp"

#include <algorithm>
#include <cmath>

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
  pending_.push_back({Report::Kind::Axis, std::string(name), 0, std::isfinite(value) ? value : 0.0f});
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
  std::erase_if(pending_, [](const Report& report) {
    return report.kind != Report::Kind::Axis && report.kind != Report::Kind::CursorLock;
  });
}

// --- The input step

void InputState::UpdateInput(engine::World& world) {
  ClearEdges();
  scrollDelta_ = 0.0f;
  if (engine::InputDevices* devices = world.GetSubsystem<engine::InputDevices>()) {
    if (!devices_) devices_ = std::make_unique<DeviceInput>();
    devices_->Apply(world, devices->TakeEvents(), *this);
  }
  claims_.clear();
  TakeInLateReleases();
  std::vector<Report> arrived;
  arrived.swap(pending_);
  for (const Report& report : arrived)
    TakeIn(report);
}

void InputState::TakeInLateReleases() {
  std::vector<Report> due;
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

void InputState::TakeIn(const Report& report) {
  switch (report.kind) {
    case Report::Kind::Press:
      // A press after a release held over in the same frame: the button stays held.
      std::erase_if(lateReleases_, [&](const Report& late) {
        return late.kind == Report::Kind::Release && late.name == report.name;
      });
      Press(buttons_[report.name]);
      break;
    case Report::Kind::Release:
      if (auto it = buttons_.find(report.name); it != buttons_.end()) {
        if (it->second.down) {
          lateReleases_.push_back(report);
        } else {
          Release(it->second);
        }
      }
      break;
    case Report::Kind::Axis:
      axes_[report.name] = report.value;
      break;
    case Report::Kind::KeyDown:
      std::erase_if(lateReleases_, [&](const Report& late) {
        return late.kind == Report::Kind::KeyUp && late.keyCode == report.keyCode;
      });
      Press(keys_[report.keyCode]);
      break;
    case Report::Kind::KeyUp:
      if (auto it = keys_.find(report.keyCode); it != keys_.end()) {
        if (it->second.down) {
          lateReleases_.push_back(report);
        } else {
          Release(it->second);
        }
      }
      break;
    case Report::Kind::Scroll:
      scrollDelta_ += report.value;
      break;
    case Report::Kind::CursorLock:
      cursorLocked_ = report.locked;
      break;
  }
}

void InputState::Press(Switch& button) {
  if (button.held) return;
  button.held = true;
  button.down = true;
}

void InputState::Release(Switch& button) {
  if (!button.held) return;
  button.held = false;
  button.up = true;
}

}  // namespace touch
