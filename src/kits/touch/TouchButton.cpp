/*
 * Reports a named button and a named axis while a pointer holds the control, and builds the
 * figures that show it. The base class filters out repeated presses, so these handlers need no
 * held check of their own.
 */
#include "kits/touch/TouchButton.hpp"

#include <algorithm>
#include <cmath>

#include "kits/touch/InputState.hpp"

namespace touch {

void TouchButton::Describe(engine::TypeBuilder<TouchButton, TouchControl>& t) {
  t.Field("button", &TouchButton::button);
  t.Field("axis", &TouchButton::axis);
  t.Field("axisValue", &TouchButton::axisValue);
  t.Field("label", &TouchButton::label);
  t.Field("round", &TouchButton::round);
}

void TouchButton::Pressed(InputState& input, glm::vec2, const engine::Rect&, float) {
  if (!button.empty()) input.ReportPress(button);
  if (!axis.empty()) input.ReportAxis(axis, axisValue);
}

// Sliding changes nothing: the button stays held even when the pointer leaves its rectangle, until
// the pointer goes up.
void TouchButton::Moved(InputState&, glm::vec2, const engine::Rect&, float) {}

void TouchButton::Released(InputState& input) {
  if (!button.empty()) input.ReportRelease(button);
  // An axis keeps its last value, so without this report it would stay at axisValue after the
  // release.
  if (!axis.empty()) input.ReportAxis(axis, 0.0f);
}

void TouchButton::AppendShapes(const engine::Rect& rect, float scale,
                               std::vector<engine::UIShape>& out) const {
  // With the default alpha of 0.55 this gives 0.55 at rest and 0.85 while held; the label's extra
  // 0.4 is then cut off at 1.
  const float alpha = std::min(1.0f, color.a + (held() ? 0.3f : 0.0f));
  engine::UIShape face;
  face.color = engine::Color{0.08f, 0.1f, 0.14f, std::min(0.85f, alpha)};
  if (round) {
    face.kind = engine::UIShape::Kind::Disc;
    face.centre = rect.center();
    // Half the shorter side, so the disc fits inside a rectangle that is not square.
    face.radius = std::min(rect.size.x, rect.size.y) * 0.5f;
  } else {
    face.kind = engine::UIShape::Kind::Box;
    face.min = rect.min;
    face.max = rect.max();
    face.radius = 10.0f * scale;
  }
  out.push_back(face);
  if (round) {
    engine::UIShape ring = face;
    ring.kind = engine::UIShape::Kind::Ring;
    ring.thickness = std::max(2.0f, 3.0f * scale);
    ring.color = engine::Color{color.r, color.g, color.b, alpha};
    out.push_back(ring);
  }
  if (!label.empty()) {
    engine::UIShape text;
    text.kind = engine::UIShape::Kind::Label;
    text.centre = rect.center();
    text.text = label;
    // At scale 1 a height of 100 gives 40, cut to 26, and a height of 20 gives 8, raised to 10 to
    // stay readable.
    text.size = std::max(10.0f, std::min(rect.size.y * 0.4f, 26.0f * scale));
    text.color = engine::Color{1.0f, 1.0f, 1.0f, std::min(1.0f, alpha + 0.4f)};
    out.push_back(text);
  }
}

}  // namespace touch
