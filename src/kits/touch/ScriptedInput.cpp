/*
 * Turns scripted actions into reports on one world's InputState, so they wait in the same queue as
 * device input and keep the order of the calls.
 */
#include "kits/touch/ScriptedInput.hpp"

#include "engine/scene/World.hpp"
#include "kits/touch/InputState.hpp"

namespace touch {

ScriptedInput::ScriptedInput(engine::World& world) : state_(world.Get<InputState>()) {}

void ScriptedInput::Press(std::string_view name) {
  state_.ReportPress(name);
}

void ScriptedInput::Release(std::string_view name) {
  state_.ReportRelease(name);
}

// The order matters: a release reported first would be ignored for a button not held, and the
// press after it would leave the button held.
void ScriptedInput::Tap(std::string_view name) {
  state_.ReportPress(name);
  state_.ReportRelease(name);
}

void ScriptedInput::SetAxis(std::string_view name, float value) {
  state_.ReportAxis(name, value);
}

void ScriptedInput::KeyDown(int keyCode) {
  state_.ReportKeyDown(keyCode);
}

void ScriptedInput::KeyUp(int keyCode) {
  state_.ReportKeyUp(keyCode);
}

void ScriptedInput::Scroll(float delta) {
  state_.ReportScroll(delta);
}

void ScriptedInput::SetCursorLocked(bool locked) {
  state_.ReportCursorLocked(locked);
}

}  // namespace touch
