/*
 * Turns a pointer's place on the control into two axis values inside the unit circle. Press, move
 * and release all end in Report, which also keeps the value so that the knob is drawn where the
 * stick was last reported.
 */
#include "kits/touch/TouchStick.hpp"

#include <algorithm>
#include <cmath>

#include "kits/touch/InputState.hpp"

namespace touch {
namespace {

// The distance from the centre that counts as a full push. The floor of 1 keeps Moved from
// dividing by zero on an empty rectangle.
float Reach(const engine::Rect& rect) {
  return std::max(1.0f, std::min(rect.size.x, rect.size.y) * 0.5f);
}

}  // namespace

void TouchStick::Describe(engine::TypeBuilder<TouchStick, TouchControl>& t) {
  t.Field("horizontalAxis", &TouchStick::horizontalAxis);
  t.Field("verticalAxis", &TouchStick::verticalAxis);
  t.Field("deadZone", &TouchStick::deadZone);
}

void TouchStick::Pressed(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale) {
  // A press counts as a move, so touching off centre pushes the stick at once.
  Moved(input, point, rect, scale);
}

void TouchStick::Moved(InputState& input, glm::vec2 point, const engine::Rect& rect, float) {
  // With a reach of 100, a pointer 60 right of and 80 below the centre ends as (0.6, -0.8); one
  // 200 to the right gives (2, 0), cut to (1, 0) below.
  glm::vec2 offset = (point - rect.center()) / Reach(rect);
  offset.y = -offset.y;  // the screen's y grows downwards, the stick's upwards
  const float length = glm::length(offset);
  // A point that is not finite leaves the last reported value standing.
  if (!std::isfinite(length)) return;
  if (length > 1.0f) offset /= length;
  // Capped below 1 so that a full push still gets through whatever deadZone is set to.
  const float dead = std::isfinite(deadZone) ? std::clamp(deadZone, 0.0f, 0.95f) : 0.0f;
  // The value is not rescaled past the dead zone: with 0.2, a length of 0.19 reads 0 and 0.21
  // reads 0.21.
  Report(input, std::min(length, 1.0f) <= dead ? glm::vec2(0.0f) : offset);
}

void TouchStick::Released(InputState& input) {
  Report(input, glm::vec2(0.0f));
}

void TouchStick::Report(InputState& input, glm::vec2 value) {
  value_ = value;
  if (!horizontalAxis.empty()) input.ReportAxis(horizontalAxis, value.x);
  if (!verticalAxis.empty()) input.ReportAxis(verticalAxis, value.y);
}

void TouchStick::AppendShapes(const engine::Rect& rect, float, std::vector<engine::UIShape>& out) const {
  const float reach = Reach(rect);
  engine::UIShape base;
  base.kind = engine::UIShape::Kind::Disc;
  base.centre = rect.center();
  base.radius = reach;
  base.color = engine::Color{0.0f, 0.0f, 0.0f, 0.25f};
  out.push_back(base);
  engine::UIShape ring = base;
  ring.kind = engine::UIShape::Kind::Ring;
  ring.thickness = std::max(2.0f, reach * 0.04f);
  ring.color = color;
  out.push_back(ring);
  engine::UIShape knob = base;
  // y is flipped back to the screen's direction. At full push the knob's centre lies on the base's
  // edge, so the knob reaches past it.
  knob.centre = rect.center() + glm::vec2(value_.x, -value_.y) * reach;
  knob.radius = reach * 0.4f;
  knob.color = engine::Color{color.r, color.g, color.b, std::min(1.0f, color.a + (held() ? 0.35f : 0.15f))};
  out.push_back(knob);
}

}  // namespace touch
