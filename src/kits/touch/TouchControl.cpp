/*
 * Keeps the held flag and passes only real changes to the derived control: a press while held, or
 * a move or release while not held, stops here.
 */
#include "kits/touch/TouchControl.hpp"

#include "engine/scene/World.hpp"
#include "kits/touch/InputState.hpp"

namespace touch {

void TouchControl::Describe(engine::TypeBuilder<TouchControl, engine::UIElement>& t) {
  t.Field("color", &TouchControl::color);
}

void TouchControl::PointerDown(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale) {
  if (held_) return;
  held_ = true;
  Pressed(input, point, rect, scale);
}

void TouchControl::PointerMove(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale) {
  if (held_) Moved(input, point, rect, scale);
}

void TouchControl::PointerUp(InputState& input) {
  if (!held_) return;
  // Cleared before Released runs, so held() already reads false inside it.
  held_ = false;
  Released(input);
}

void TouchControl::OnDisable() {
  if (InputState* input = sceneObject().world().GetSubsystem<InputState>()) PointerUp(*input);
  // With no input state there is nobody to report to, but the flag must still go, or the next
  // press would be ignored.
  held_ = false;
}

}  // namespace touch
