/*
 * Collects what is wanted of each named axis and button during a frame, then hands it on in one
 * go. Entries are made the first time a name is set and are kept afterwards, so a frame only flips
 * their flags. A frame runs as LetGo, then the setters, then Report, which passes the state either
 * to the scripted input or, once PlayWithFingers was called, to the fingers.
 */
#include "game/ThisGame/autopilot/AutopilotControls.hpp"

#include <algorithm>

#include "game/ThisGame/autopilot/AutopilotFingers.hpp"
#include "kits/touch/ScriptedInput.hpp"

AutopilotControls::AutopilotControls(touch::ScriptedInput& input) : input_(input) {}

AutopilotControls::~AutopilotControls() = default;

void AutopilotControls::PlayWithFingers(engine::World& world) {
  fingers_ = std::make_unique<AutopilotFingers>(world);
}

AutopilotControls::Axis& AutopilotControls::AxisNamed(const std::string& name) {
  auto found = std::find_if(axes_.begin(), axes_.end(), [&](const Axis& axis) { return axis.name == name; });
  if (found != axes_.end()) return *found;
  // A new entry may move the vector's storage, so a returned reference holds only until the next
  // unknown name.
  return axes_.emplace_back(Axis{name});
}

AutopilotControls::Button& AutopilotControls::ButtonNamed(const std::string& name) {
  auto found = std::find_if(buttons_.begin(), buttons_.end(),
                            [&](const Button& button) { return button.name == name; });
  if (found != buttons_.end()) return *found;
  return buttons_.emplace_back(Button{name});
}

void AutopilotControls::SetAxis(const std::string& name, float value) {
  Axis& axis = AxisNamed(name);
  axis.value = value;
  axis.set = true;
}

float AutopilotControls::AxisValue(const std::string& name) const {
  auto found = std::find_if(axes_.begin(), axes_.end(), [&](const Axis& axis) { return axis.name == name; });
  // The number of an earlier frame stays in the entry, so the flag decides whether it counts.
  return found != axes_.end() && found->set ? found->value : 0.0f;
}

void AutopilotControls::Hold(const std::string& name, bool held) {
  ButtonNamed(name).held = held;
}

void AutopilotControls::Tap(const std::string& name) {
  ButtonNamed(name).tapped = true;
}

bool AutopilotControls::Held(const std::string& name) const {
  return std::any_of(buttons_.begin(), buttons_.end(),
                     [&](const Button& button) { return button.name == name && button.held; });
}

bool AutopilotControls::Tapped(const std::string& name) const {
  return std::any_of(buttons_.begin(), buttons_.end(),
                     [&](const Button& button) { return button.name == name && button.tapped; });
}

void AutopilotControls::LetGo() {
  for (Axis& axis : axes_)
    axis.set = false;
  // reportedHeld is left alone: Report needs it to see that a button now up was down before, and
  // to release it.
  for (Button& button : buttons_) {
    button.held = false;
    button.tapped = false;
  }
}

void AutopilotControls::Report() {
  if (fingers_ != nullptr) {
    // Played before the flags are cleared, as the fingers are given this object to read.
    fingers_->Play(*this);
    for (Axis& axis : axes_)
      axis.set = false;
    for (Button& button : buttons_)
      button.tapped = false;
    return;
  }
  for (Axis& axis : axes_) {
    input_.SetAxis(axis.name, axis.set ? axis.value : 0.0f);
    axis.set = false;
  }
  // Held goes before release, and release before a tap. A button held in one frame only is pressed
  // in that Report, released in the next and left alone in the third.
  for (Button& button : buttons_) {
    // A press of a button already held changes nothing; after a reset of the rig it holds it again.
    if (button.held) {
      input_.Press(button.name);
    } else if (button.reportedHeld) {
      input_.Release(button.name);
    } else if (button.tapped) {
      input_.Tap(button.name);
    }
    button.reportedHeld = button.held;
    button.tapped = false;
  }
}
