/*
 * Static calls are passed on to the InputState of the current world, which holds all the state;
 * none is kept here.
 */
#include "kits/touch/Input.hpp"

#include "engine/scene/World.hpp"
#include "kits/touch/InputState.hpp"

namespace touch {

// Looked up afresh at each call, so that reads follow a change of the current world. A reference
// kept across such a change would go on reading the old world's input.
InputState& Input::State() {
  return engine::World::Current().Get<InputState>();
}

float Input::GetAxis(std::string_view name) {
  return State().GetAxis(name);
}
bool Input::GetButton(std::string_view name) {
  return State().GetButton(name);
}
bool Input::GetButtonDown(std::string_view name) {
  return State().GetButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
  return State().GetButtonUp(name);
}
bool Input::GetKey(int keyCode) {
  return State().GetKey(keyCode);
}
bool Input::GetKeyDown(int keyCode) {
  return State().GetKeyDown(keyCode);
}
bool Input::GetKeyUp(int keyCode) {
  return State().GetKeyUp(keyCode);
}
float Input::ScrollDelta() {
  return State().scrollDelta();
}
bool Input::CursorLocked() {
  return State().cursorLocked();
}
void Input::Claim(std::string_view name) {
  State().Claim(name);
}

}  // namespace touch
