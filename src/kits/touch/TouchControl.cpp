/*
 * Tracks whether a pointer holds an on-screen control and sizes touch targets. The pointer methods
 * call Pressed, Moved and Released only when held_ allows it, so a move or release without a press
 * before it goes no further. OnDisable ends a hold through the same PointerUp, and PlacementScale
 * gets its result for targets from TargetScale.
 */
#include "kits/touch/TouchControl.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Screen.hpp"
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
  held_ = false;
  Released(input);
}

float TouchControl::TargetScale(engine::World& world, float scale) {
  const engine::Screen* screen = world.GetSubsystem<engine::Screen>();
  const float wanted = kMinimumTargetMillimetres * (screen != nullptr ? screen->pixelsPerMillimetre()
                                                                      : engine::Screen::kBaselineDpi / 25.4f);
  // Every target counts, shown or not, so that the layout does not jump when one of them comes and goes.
  float smallest = 0.0f;
  for (const TouchControl* control : world.FindAll<TouchControl>({.includeInactive = true})) {
    if (!control->isTarget()) continue;
    const float side = std::min(control->layout.size.x, control->layout.size.y);
    if (std::isfinite(side) && side > 0.0f && (smallest == 0.0f || side < smallest)) smallest = side;
  }
  if (smallest == 0.0f || !(scale > 0.0f)) return scale;
  // The scale only grows: at 10 pixels per millimetre 90 are wanted, so a smallest side of 60 at
  // scale 1 gives 1.5, while a side of 120 keeps 1.
  return scale * std::max(1.0f, wanted / (smallest * scale));
}

float TouchControl::PlacementScale(float scale) const {
  return isTarget() ? TargetScale(sceneObject().world(), scale) : scale;
}

void TouchControl::OnDisable() {
  if (InputState* input = sceneObject().world().GetSubsystem<InputState>()) PointerUp(*input);
  // Without an InputState there is nothing to release into, but the hold must still end.
  held_ = false;
}

}  // namespace touch
