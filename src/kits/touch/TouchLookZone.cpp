/*
 * Sums a finger's drag over one input step and reports the total at its end, so several moves in a
 * frame add up rather than replace each other. reportedMotion_ remembers that the last step
 * reported movement, so that one closing report of 0 follows it.
 */
#include "kits/touch/TouchLookZone.hpp"

#include <cmath>

#include "kits/touch/InputState.hpp"

namespace touch {

void TouchLookZone::Describe(engine::TypeBuilder<TouchLookZone, TouchControl>& t) {
  t.Field("horizontalAxis", &TouchLookZone::horizontalAxis);
  t.Field("verticalAxis", &TouchLookZone::verticalAxis);
  t.Field("sensitivity", &TouchLookZone::sensitivity);
}

void TouchLookZone::Pressed(InputState&, glm::vec2 point, const engine::Rect&, float) {
  last_ = point;
}

void TouchLookZone::Moved(InputState&, glm::vec2 point, const engine::Rect&, float scale) {
  // 30 screen pixels at scale 2 count as 15. A scale of 0 or less is taken as 1, which avoids
  // dividing by zero.
  const glm::vec2 delta = (point - last_) / (scale > 0.0f ? scale : 1.0f);
  last_ = point;
  if (engine::IsFinite(glm::vec3(delta, 0.0f))) moved_ += delta;
}

void TouchLookZone::Released(InputState&) {
  // Movement not yet reported is dropped, but reportedMotion_ stays, so the next EndInputStep
  // still brings the axes back to 0.
  moved_ = glm::vec2(0.0f);
}

void TouchLookZone::EndInputStep(InputState& input) {
  const bool moving = moved_ != glm::vec2(0.0f);
  // A resting zone stays silent, so it does not overwrite with 0 what another source reports on
  // the same axes.
  if (!moving && !reportedMotion_) return;
  const float factor = std::isfinite(sensitivity) ? sensitivity : 0.0f;
  if (!horizontalAxis.empty()) input.ReportAxis(horizontalAxis, moved_.x * factor);
  // Screen y grows downwards: a drag 10 up is -10, which reports 1.5 at a sensitivity of 0.15.
  if (!verticalAxis.empty()) input.ReportAxis(verticalAxis, -moved_.y * factor);
  reportedMotion_ = moving;
  moved_ = glm::vec2(0.0f);
}

void TouchLookZone::AppendShapes(const engine::Rect& rect, float scale,
                                 std::vector<engine::UIShape>& out) const {
  if (!held()) return;
  engine::UIShape box;
  box.kind = engine::UIShape::Kind::Box;
  box.min = rect.min;
  box.max = rect.max();
  box.radius = 12.0f * scale;
  box.color = engine::Color{color.r, color.g, color.b, 0.08f};
  out.push_back(box);
}

}  // namespace touch
